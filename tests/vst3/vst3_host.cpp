// SPDX-License-Identifier: MIT
#include "tests/vst3/vst3_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vst3_testing {
namespace {

// Opens a plug-in library, enters it and drives one instance through the calls a host makes.
// Module holds the library handle and the factory references. Plugin uses the factory only while
// it is constructed, to create the first class and query it for its other interfaces. A Plugin
// must be destroyed before its Module, since its pointers lead into code that dlclose may unmap. A
// failed step leaves null pointers behind, so valid() comes before any other use.
template <typename Interface>
Interface* ask(FUnknown* object, const Iid& iid)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(iid.data(), &found) != kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

template <typename Interface>
void releaseOnce(Interface*& object)
{
    // A query that failed left null here, and the reset through the reference makes a second call
    // do nothing.
    if (object != nullptr) object->release();
    object = nullptr;
}

}  // namespace

Module::Module(const char* path)
{
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
        return;
    }
    auto* entry = reinterpret_cast<bool (*)(void*)>(symbol("ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(symbol("GetPluginFactory"));
    // Tested left to right, so the entry runs only once both symbols are found.
    if (entry == nullptr || getFactory == nullptr || !entry(handle)) {
        ADD_FAILURE() << "the module has no entry points, or refuses the entry";
        return;
    }
    factoryReference = getFactory();
    // A reference of its own beside factoryReference, so the destructor releases both.
    factory2 = ask<IPluginFactory2>(factoryReference, kIPluginFactory2Iid);
    if (factory2 == nullptr) ADD_FAILURE() << "the factory is no IPluginFactory2";
}

Module::~Module()
{
    // release() runs the library's code, so both references go before ModuleExit and dlclose.
    releaseOnce(factory2);
    releaseOnce(factoryReference);
    if (handle == nullptr) return;
    if (auto* exit = reinterpret_cast<bool (*)()>(symbol("ModuleExit"))) exit();
    dlclose(handle);
}

void* Module::symbol(const char* name) const { return handle == nullptr ? nullptr : dlsym(handle, name); }

Plugin::Plugin(const Module& module)
{
    if (module.factory() == nullptr) return;
    PClassInfo info = {};
    if (module.factory()->getClassInfo(0, &info) != kResultOk) return;
    void* object = nullptr;
    if (module.factory()->createInstance(info.cid, kIComponentIid.data(), &object) != kResultOk) return;
    component = static_cast<IComponent*>(object);
    // Each query that succeeds adds a reference, hence a release per pointer in the destructor; an
    // interface that is refused stays null.
    processor = ask<IAudioProcessor>(component, kIAudioProcessorIid);
    controller = ask<IEditController>(component, kIEditControllerIid);
    units = ask<IUnitInfo>(component, kIUnitInfoIid);
    requirements = ask<IProcessContextRequirements>(component, kIProcessContextRequirementsIid);
}

Plugin::~Plugin()
{
    releaseOnce(requirements);
    releaseOnce(units);
    releaseOnce(controller);
    releaseOnce(processor);
    releaseOnce(component);
}

void Plugin::start(double sampleRate, int32_t maxBlock)
{
    // A failing ASSERT returns from start() alone; the calling test carries on.
    ASSERT_TRUE(valid());
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
    ASSERT_EQ(component->activateBus(kAudio, kOutput, 0, 1), kResultOk);
    SpeakerArrangement in = kStereo, out = kStereo;
    ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
}

tresult Plugin::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t frames,
                        IParameterChanges* changes, ProcessContext* context, IParameterChanges* outputChanges)
{
    StereoBuses buses(inLeft, inRight, outLeft, outRight);
    ProcessData data = buses.data(frames, changes, context, outputChanges);
    return processor->process(data);
}

std::vector<uint8_t> Plugin::state()
{
    MemoryStream stream;
    // EXPECT, because ASSERT's bare return does not compile in a function that returns a value.
    EXPECT_EQ(component->getState(&stream), kResultOk);
    return stream.bytes;
}

ParameterInfo Plugin::info(int32_t index)
{
    ParameterInfo parameter = {};
    EXPECT_EQ(controller->getParameterInfo(index, parameter), kResultOk);
    return parameter;
}

}  // namespace vst3_testing
