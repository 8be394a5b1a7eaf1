// SPDX-License-Identifier: MIT
// The plug-in as one object that is component, audio processor and edit controller at
// once, as a host without an editor can use it: the host finds the controller by asking
// the component for it. Two copies of the parameter values are kept, as the interface
// wants: the processor's in the effect that renders, the controller's in a second effect
// object that never renders. The host carries changes between them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gain_meter_reading.h"
#include "framework/plugin.h"
#include "vst3/interface.h"
#include "vst3/transport.h"

namespace vst3 {

// IComponent and IEditController both declare getState and setState with the same
// signature: each side overrides its pair here and hands it on under its own name.
template <typename Self>
class ComponentSide : public IComponent {
public:
    tresult setState(IBStream* state) final { return static_cast<Self*>(this)->setProcessorState(state); }
    tresult getState(IBStream* state) final { return static_cast<Self*>(this)->getProcessorState(state); }

protected:
    ~ComponentSide() = default;
};

template <typename Self>
class ControllerSide : public IEditController {
public:
    tresult setState(IBStream* state) final { return static_cast<Self*>(this)->setControllerState(state); }
    tresult getState(IBStream* state) final { return static_cast<Self*>(this)->getControllerState(state); }

protected:
    ~ControllerSide() = default;
};

class Effect final : public ComponentSide<Effect>,
                     public IAudioProcessor,
                     public IProcessContextRequirements,
                     public ControllerSide<Effect>,
                     public IUnitInfo {
public:
    static constexpr int32_t kChannels = 2;

    Effect();
    ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // FUnknown, for every interface.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPluginBase, reached through the component and the controller alike.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent.
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32_t getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setProcessorState(IBStream* state);
    tresult getProcessorState(IBStream* state);

    // IAudioProcessor.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    tresult getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32_t getTailSamples() override;

    // IProcessContextRequirements.
    uint32_t getProcessContextRequirements() override;

    // IEditController.
    tresult setComponentState(IBStream* state) override;
    tresult setControllerState(IBStream* state);
    tresult getControllerState(IBStream* state);
    int32_t getParameterCount() override;
    tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // IUnitInfo: the factory presets as one program list of the root unit.
    int32_t getUnitCount() override;
    tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) override;
    int32_t getProgramListCount() override;
    tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) override;
    tresult getProgramName(ProgramListID listId, int32_t programIndex, String128 name) override;
    tresult getProgramInfo(ProgramListID listId, int32_t programIndex, CString attributeId,
                           String128 attributeValue) override;
    tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) override;
    tresult getProgramPitchName(ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                String128 name) override;
    UnitID getSelectedUnit() override;
    tresult selectUnit(UnitID unitId) override;
    tresult getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex, int32_t channel,
                         UnitID& unitId) override;
    tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) override;

    // The plug-in's parameter behind an id, or -1; the program change is none of them.
    int32_t parameterIndexOf(ParamID id) const;
    bool hasProgramChange() const { return !processor->programs.empty(); }
    int32_t lastProgram() const { return static_cast<int32_t>(processor->programs.size()) - 1; }
    // The program that a normalized value of the program change selects.
    int32_t programAt(ParamValue normalized) const;
    // The meter behind an id, or -1.
    int32_t meterIndexOf(ParamID id) const;
    int32_t meterCount() const { return static_cast<int32_t>(meterParameters.size()); }
    const rad::ParamInfo* meterParameterOf(ParamID id) const
    {
        const int32_t meter = meterIndexOf(id);
        return meter < 0 ? nullptr : &meterParameters[static_cast<size_t>(meter)];
    }

    // For the editor's view, on the UI thread: the effect whose values the host sees and
    // edits, the one that renders (whose playback the view watches), and the host's handler.
    rad::Plugin& controllerEffect() { return *controller; }
    rad::Plugin& processorEffect() { return *processor; }
    IComponentHandler* hostHandler() const { return componentHandler; }

    static constexpr int32_t kMaxQueues = 128;

private:
    // One host queue of changes for a parameter, read point by point in process.
    struct PendingQueue {
        IParamValueQueue* queue;
        ParamID id;
        int32_t count;
        int32_t next;    // the point that offset and value hold
        int32_t offset;  // inside the block, 0 to its length
        ParamValue value;
    };

    bool holdsProgram(int32_t program) const;
    bool takeBuffers(const ProcessData& data);
    int32_t takeQueues(IParameterChanges* changes, int32_t frames);
    bool loadPoint(PendingQueue& pending, int32_t frames);
    void applyChange(ParamID id, ParamValue value);
    void renderSpan(int32_t start, int32_t count);
    void reportMeters(const ProcessData& data);

    std::atomic<uint32_t> references{1};
    // The processor's side: the effect that renders. Its value cells are written by the
    // audio thread (the host's changes in process) and by the UI thread (a restored state),
    // and read by both.
    std::unique_ptr<rad::Plugin> processor;
    // The controller's side, on the UI thread only: the values the host sees and edits,
    // which an editor shows and edits too. Its playback is the processor's, copied by the
    // editor's view on the UI thread for the editor to read there.
    std::unique_ptr<rad::Plugin> controller;
    // The meters as read-only parameters, fixed in the constructor.
    std::vector<rad::ParamInfo> meterParameters;
    // UI thread only, from here to the audio thread's fields.
    int32_t initializations = 0;
    IComponentHandler* componentHandler = nullptr;
    // The meters' normalized values that the host last handed the controller.
    std::vector<ParamValue> meterValuesShown;
    // Audio thread only: the block being rendered.
    BlockTransport transport;
    PendingQueue pendingQueues[kMaxQueues] = {};
    float* blockInputs[kChannels] = {};
    float* blockOutputs[kChannels] = {};
    float* spanInputs[kChannels] = {};
    float* spanOutputs[kChannels] = {};
    // The meters' readings of the processor's effect, and the normalized values last
    // reported to the host.
    std::vector<rad::GainMeterReading> meterReadings;
    std::vector<ParamValue> meterValuesReported;
};

}  // namespace vst3
