// SPDX-License-Identifier: MIT
#include "tests/vst3/vst3_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "vst3/text.h"

namespace vst3_testing {
namespace {

template <typename Self>
tresult answerFor(Self* self, const Iid& own, const TUID iid, void** obj)
{
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, own)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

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
    if (object != nullptr) object->release();
    object = nullptr;
}

}  // namespace

std::string textOf(const char16* text) { return vst3::utf8Of(text, 128); }

std::u16string utf16Of(const std::string& text)
{
    char16 units[128];
    vst3::copyText(units, 128, text);
    return std::u16string(units);
}

tresult MemoryStream::queryInterface(const TUID iid, void** obj) { return answerFor(this, kIBStreamIid, iid, obj); }

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    if (numBytes < 0) return kInvalidArgument;
    int64_t count = std::min<int64_t>(numBytes, static_cast<int64_t>(bytes.size()) - position);
    if (piece > 0) count = std::min<int64_t>(count, piece);
    count = std::max<int64_t>(count, 0);
    std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
    position += count;
    ++reads;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(count);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    if (numBytes < 0) return kInvalidArgument;
    int64_t count = numBytes;
    if (piece > 0) count = std::min<int64_t>(count, piece);
    if (bytes.size() < static_cast<size_t>(position + count)) bytes.resize(static_cast<size_t>(position + count));
    std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(count));
    position += count;
    if (numBytesWritten != nullptr) *numBytesWritten = static_cast<int32_t>(count);
    return kResultOk;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result)
{
    const int64_t base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64_t>(bytes.size());
    if (base + pos < 0) return kInvalidArgument;
    position = base + pos;
    if (result != nullptr) *result = position;
    return kResultOk;
}

tresult MemoryStream::tell(int64_t* pos)
{
    if (pos == nullptr) return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

tresult ValueQueue::queryInterface(const TUID iid, void** obj) { return answerFor(this, kIParamValueQueueIid, iid, obj); }

tresult ValueQueue::getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult ValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index)
{
    points.emplace_back(sampleOffset, value);
    index = getPointCount() - 1;
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answerFor(this, kIParameterChangesIid, iid, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32_t index)
{
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32_t& index)
{
    for (size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].id == id) {
            index = static_cast<int32_t>(i);
            return &queues[i];
        }
    }
    queues.emplace_back(id);
    index = getParameterCount() - 1;
    return &queues.back();
}

void ParameterChanges::add(ParamID id, int32_t offset, ParamValue value)
{
    int32_t index = 0;
    addParameterData(id, index)->addPoint(offset, value, index);
}

Module::Module()
{
    handle = dlopen(HOLLOWTIDE_VST3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << HOLLOWTIDE_VST3_LIBRARY << ": " << dlerror();
        return;
    }
    auto* entry = reinterpret_cast<bool (*)(void*)>(symbol("ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(symbol("GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || !entry(handle)) {
        ADD_FAILURE() << "the module has no entry points, or refuses the entry";
        return;
    }
    factoryReference = getFactory();
    factory2 = ask<IPluginFactory2>(factoryReference, kIPluginFactory2Iid);
    if (factory2 == nullptr) ADD_FAILURE() << "the factory is no IPluginFactory2";
}

Module::~Module()
{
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
                        IParameterChanges* changes, ProcessContext* context)
{
    float* inputs[2] = {const_cast<float*>(inLeft), const_cast<float*>(inRight)};
    float* outputs[2] = {outLeft, outRight};
    AudioBusBuffers inBus = {};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    AudioBusBuffers outBus = {};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    ProcessData data = {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    data.processContext = context;
    return processor->process(data);
}

std::vector<uint8_t> Plugin::state()
{
    MemoryStream stream;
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
