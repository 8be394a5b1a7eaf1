// SPDX-License-Identifier: MIT
#include "vst3/effect.h"

#include <cmath>
#include <cstring>

#include "framework/editor_loading.h"
#include "vst3/factory_programs.h"
#include "vst3/parameter_ids.h"
#include "vst3/text.h"
#include "vst3/view.h"

namespace vst3 {
namespace {

void readTransport(void* host, rad::ProcessContext& context)
{
    static_cast<const BlockTransport*>(host)->fill(context);
}

bool isAudioBus(MediaType type, BusDirection dir, int32_t index)
{
    return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

}  // namespace

// The program list is the build's, from the preset table, unless the effect brings its own.
Effect::Effect() : processor(rad::createPlugin()), controller(rad::createPlugin())
{
    processor->hostHooks = rad::HostHooks{&transport, readTransport, nullptr, nullptr};
    if (processor->programs.empty()) {
        processor->programs = factoryPrograms();
        controller->programs = processor->programs;
    }
    for (const rad::GainMeter& meter : processor->meters) {
        if (meterParameters.size() == kMeterIdCount) break;
        meterParameters.push_back(rad::readOnlyParameterOf(meter));
        meterReadings.emplace_back(meter);
        const rad::ParamInfo& shown = meterParameters.back();
        meterValuesShown.push_back(static_cast<double>(shown.toNormalized(shown.defaultValue)));
    }
    meterValuesReported = meterValuesShown;
}

tresult Effect::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, kIPluginBaseIid) || sameIid(iid, kIComponentIid)) {
        found = static_cast<IComponent*>(this);
    } else if (sameIid(iid, kIAudioProcessorIid)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (sameIid(iid, kIProcessContextRequirementsIid)) {
        found = static_cast<IProcessContextRequirements*>(this);
    } else if (sameIid(iid, kIEditControllerIid)) {
        found = static_cast<IEditController*>(this);
    } else if (sameIid(iid, kIUnitInfoIid) && hasProgramChange()) {
        found = static_cast<IUnitInfo*>(this);
    }
    *obj = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32_t Effect::addRef() { return references.fetch_add(1) + 1; }

uint32_t Effect::release()
{
    const uint32_t left = references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

// Hosts initialize and terminate the object once as component and once as controller:
// the first initialize and the last terminate count.
tresult Effect::initialize(FUnknown*)
{
    ++initializations;
    return kResultOk;
}

tresult Effect::terminate()
{
    if (initializations > 0 && --initializations == 0) setComponentHandler(nullptr);
    return kResultOk;
}

tresult Effect::getControllerClassId(TUID) { return kResultFalse; }

tresult Effect::setIoMode(IoMode) { return kNotImplemented; }

int32_t Effect::getBusCount(MediaType type, BusDirection dir)
{
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult Effect::getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus)
{
    if (!isAudioBus(type, dir, index)) return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = kChannels;
    copyText(bus.name, dir == kInput ? "Input" : "Output");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult Effect::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

// An inactive bus is one whose buffers process finds missing: nothing to remember.
tresult Effect::activateBus(MediaType type, BusDirection dir, int32_t index, TBool)
{
    return isAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

// The effect is prepared for the setup and its state cleared here, on the UI thread, so
// that the first block allocates nothing.
tresult Effect::setActive(TBool state)
{
    try {
        if (state != 0) processor->resume();
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

// Only one stereo input and one stereo output: any other request keeps them and is refused.
tresult Effect::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                   int32_t numOuts)
{
    if (numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr && inputs[0] == kStereo &&
        outputs[0] == kStereo) {
        return kResultTrue;
    }
    return kResultFalse;
}

tresult Effect::getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr)
{
    if ((dir != kInput && dir != kOutput) || index != 0) return kInvalidArgument;
    arr = kStereo;
    return kResultOk;
}

tresult Effect::canProcessSampleSize(int32_t symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t Effect::getLatencySamples() { return static_cast<uint32_t>(processor->latencySamples); }

uint32_t Effect::getTailSamples() { return static_cast<uint32_t>(processor->latencySamples + processor->tailSamples); }

tresult Effect::setupProcessing(ProcessSetup& setup)
{
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(std::isfinite(setup.sampleRate) && setup.sampleRate > 0.0) || setup.maxSamplesPerBlock < 0) {
        return kInvalidArgument;
    }
    processor->sampleRate.store(setup.sampleRate);
    processor->maxBlockSize.store(setup.maxSamplesPerBlock);
    processor->prepared.store(false);
    return kResultOk;
}

// Hosts call it from the audio thread too: it does nothing that could wait.
tresult Effect::setProcessing(TBool) { return kResultOk; }

uint32_t Effect::getProcessContextRequirements()
{
    return IProcessContextRequirements::kNeedProjectTimeMusic | IProcessContextRequirements::kNeedBarPositionMusic |
           IProcessContextRequirements::kNeedCycleMusic | IProcessContextRequirements::kNeedTempo |
           IProcessContextRequirements::kNeedTimeSignature | IProcessContextRequirements::kNeedTransportState;
}

tresult Effect::setComponentHandler(IComponentHandler* handler)
{
    if (handler == componentHandler) return kResultOk;
    if (handler != nullptr) handler->addRef();
    if (componentHandler != nullptr) componentHandler->release();
    componentHandler = handler;
    return kResultOk;
}

// Hosts make views to ask whether there is an editor: the view is cheap, and its editor's
// object is loaded only when the host attaches it.
IPlugView* Effect::createView(FIDString name)
{
    if (name == nullptr || std::strcmp(name, kEditorViewType) != 0 || !rad::editorOffered()) return nullptr;
    try {
        return new View(*this);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vst3
