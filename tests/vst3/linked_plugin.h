// SPDX-License-Identifier: MIT
// An instance of the VST 3 adapter linked into the program, made through the module's
// factory and started as Ardour starts one, with stereo buffers of its own; for the cases
// that count the audio thread's heap calls and for the fuzz target.
#pragma once

#include <vector>

#include "tests/vst3/host_objects.h"
#include "vst3/factory.h"

namespace vst3_testing {

struct LinkedPlugin {
    LinkedPlugin()
    {
        PClassInfo info = {};
        factory.getClassInfo(0, &info);
        void* object = nullptr;
        if (factory.createInstance(info.cid, kIComponentIid.data(), &object) != kResultOk) return;
        component = static_cast<IComponent*>(object);
        void* found = nullptr;
        component->queryInterface(kIAudioProcessorIid.data(), &found);
        processor = static_cast<IAudioProcessor*>(found);
        component->queryInterface(kIEditControllerIid.data(), &found);
        controller = static_cast<IEditController*>(found);
        component->initialize(nullptr);
        controller->initialize(nullptr);
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        processor->setupProcessing(setup);
        component->setActive(1);
        processor->setProcessing(1);
    }
    ~LinkedPlugin()
    {
        if (component == nullptr) return;
        processor->setProcessing(0);
        component->setActive(0);
        controller->terminate();
        component->terminate();
        controller->release();
        processor->release();
        component->release();
    }

    tresult process(int32_t frames, IParameterChanges* changes, ProcessContext* context,
                    IParameterChanges* outputChanges = nullptr)
    {
        StereoBuses buses(inLeft.data(), inRight.data(), outLeft.data(), outRight.data());
        ProcessData data = buses.data(frames, changes, context, outputChanges);
        return processor->process(data);
    }

    vst3::Factory& factory = vst3::moduleFactory();
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    std::vector<float> inLeft = std::vector<float>(512, 0.7f), inRight = std::vector<float>(512, -0.6f);
    std::vector<float> outLeft = std::vector<float>(512), outRight = std::vector<float>(512);
};

}  // namespace vst3_testing
