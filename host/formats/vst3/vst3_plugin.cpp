// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/formats/lv2/own_state.h"
#include "host/formats/vst3/vst3_state_file.h"
#include "host/loading/load_error.h"
#include "host/loading/plugin_limits.h"
#include "host/output/whole_file.h"
#include "host/session/own_plugin.h"
#include "host/session/preset_files.h"
#include "host/session/value_reading.h"
#include "host/text/case_insensitive.h"
#include "host/text/failure.h"
#include "vst2/program_file/program_file.h"
#include "vst3/text.h"

namespace host {

using namespace vst3;

namespace {

// Runs one VST 3 effect from loading to unloading and translates between the host's parameters,
// presets and state files and the plug-in's interfaces. The constructor makes the instance, sets
// up its buses, lists its parameters and starts it, in that order. A changed value goes two ways:
// into pending, which the next process() hands to the processor, and to the controller, which
// answers display() and normalized(). process() carries the processor's own changes back to the
// controller. hostParameters and parameterDetails run in parallel, with Parameter::index as the
// place in both.
constexpr vst3::Iid kOwnVst3ClassId = vst3::iidOfWords(kOwnVst3ClassWords[0], kOwnVst3ClassWords[1],
                                                      kOwnVst3ClassWords[2], kOwnVst3ClassWords[3]);
constexpr const char* kAudioModuleClass = "Audio Module Class";
// Choices are listed by their texts up to this many steps; beyond, the parameter is read as
// a number through the plug-in's own text rule.
constexpr int32_t kMostListedSteps = 1024;
// Far more audio buses than any effect has; a larger count is a broken plug-in.
constexpr int32_t kMostBuses = 256;

// The answer carries a reference that the caller must release; null stands for a null object as
// well as for an interface that the object lacks.
template <typename Interface>
Interface* ask(FUnknown* object, const Iid& iid)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(iid.data(), &found) != kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

// A field that fills its whole array has no closing zero, so the length is searched no further
// than N.
template <size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// The program-change parameter's value for program k, as hosts normalize it.
double programValue(int32_t k, int32_t stepCount) { return stepCount > 0 ? static_cast<double>(k) / stepCount : 0.0; }

// An object may answer with a different pointer for each interface, but with one and the same for
// FUnknown, so only those are compared. Both answers hold references, given back before the
// return.
bool sameObject(FUnknown* a, FUnknown* b)
{
    FUnknown* first = ask<FUnknown>(a, kFUnknownIid);
    FUnknown* second = ask<FUnknown>(b, kFUnknownIid);
    const bool same = first != nullptr && first == second;
    if (first != nullptr) first->release();
    if (second != nullptr) second->release();
    return same;
}

}  // namespace

Vst3Plugin::Vst3Plugin(const std::string& bundle, double sampleRate, int32_t blockSize,
                       const TransportSettings& settings)
    : module(bundle), rate(sampleRate), maxBlock(blockSize), transport(sampleRate, settings)
{
    // The destructor does not run for a constructor that throws, so what was made so far is let go
    // here. latency() is called only for its check; the number is dropped.
    try {
        makeInstance();
        setUpBuses();
        describeParameters();
        start();
        latency();
    } catch (...) {
        release();
        throw;
    }
}

// The body runs before the members are destroyed, so the plug-in's objects are gone when module
// closes its library.
Vst3Plugin::~Vst3Plugin() { release(); }

// Works from any stage of loading: flags and null pointers tell what there is to undo. Processing
// stops first, then the controller loses its handler, then both objects are terminated and only
// then released. controllerInitialized stays false where the component is its own controller, so
// that object is terminated once; its references are still released one by one.
void Vst3Plugin::release()
{
    stop();
    if (controller != nullptr) controller->setComponentHandler(nullptr);
    if (controllerInitialized) controller->terminate();
    if (componentInitialized) component->terminate();
    controllerInitialized = componentInitialized = false;
    for (FUnknown* object : {static_cast<FUnknown*>(units), static_cast<FUnknown*>(controller),
                             static_cast<FUnknown*>(processor), static_cast<FUnknown*>(component)})
        if (object != nullptr) object->release();
    units = nullptr;
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
}

// The first audio module class, its component initialized, and its controller: the
// component itself where it is one, else the class that it names, initialized too and
// given the component's state.
void Vst3Plugin::makeInstance()
{
    const std::string& bundle = module.bundle();
    IPluginFactory& factory = module.factory();
    PFactoryInfo factoryInfo = {};
    if (factory.getFactoryInfo(&factoryInfo) == kResultOk) {
        classIdentity.vendor = fieldText(factoryInfo.vendor);
        classIdentity.url = fieldText(factoryInfo.url);
        classIdentity.email = fieldText(factoryInfo.email);
    }
    const int32_t classes = std::clamp(factory.countClasses(), 0, kMostParameters);
    int32_t chosen = -1;
    for (int32_t k = 0; k < classes && chosen < 0; ++k) {
        PClassInfo info = {};
        if (factory.getClassInfo(k, &info) != kResultOk || fieldText(info.category) != kAudioModuleClass) continue;
        chosen = k;
        std::memcpy(classIdentity.classId.bytes, info.cid, sizeof info.cid);
        classIdentity.name = fieldText(info.name);
        classIdentity.category = fieldText(info.category);
    }
    if (chosen < 0) throw LoadError(bundle + " is not a usable VST 3 plug-in: its factory lists no audio module class");
    PClassInfo2 second = {};
    if (module.factory2() != nullptr && module.factory2()->getClassInfo2(chosen, &second) == kResultOk) {
        classIdentity.subCategories = fieldText(second.subCategories);
        if (second.vendor[0] != '\0') classIdentity.vendor = fieldText(second.vendor);
        classIdentity.version = fieldText(second.version);
        classIdentity.sdkVersion = fieldText(second.sdkVersion);
    }

    void* made = nullptr;
    if (factory.createInstance(classIdentity.classId.data(), kIComponentIid.data(), &made) != kResultOk ||
        made == nullptr)
        throw LoadError(bundle + " is not a usable VST 3 plug-in: its factory made no instance of " + classIdentity.name);
    // Stored before anything else can fail, so that release() finds it; componentInitialized
    // follows only once initialize succeeded, as terminate belongs to an initialized component
    // alone.
    component = static_cast<IComponent*>(made);
    if (component->initialize(&application) != kResultOk)
        throw LoadError(bundle + " is not a usable VST 3 plug-in: " + classIdentity.name + " refused to initialize");
    componentInitialized = true;
    processor = ask<IAudioProcessor>(component, kIAudioProcessorIid);
    if (processor == nullptr)
        throw LoadError(bundle + " is not a usable VST 3 plug-in: " + classIdentity.name + " is no audio processor");

    // A component that answers for the controller interface serves as both. Otherwise it names the
    // class of its controller, and the same factory makes it.
    controller = ask<IEditController>(component, kIEditControllerIid);
    if (controller == nullptr) {
        TUID controllerId = {};
        if (component->getControllerClassId(controllerId) == kResultOk &&
            factory.createInstance(controllerId, kIEditControllerIid.data(), &made) == kResultOk && made != nullptr)
            controller = static_cast<IEditController*>(made);
        if (controller == nullptr)
            throw LoadError(bundle + " is not a usable VST 3 plug-in: " + classIdentity.name + " has no edit controller");
    }
    // Decided by object identity. A controller that is the component has been initialized with it,
    // and a second initialize must not follow.
    classIdentity.separateController = !sameObject(component, controller);
    if (classIdentity.separateController) {
        if (controller->initialize(&application) != kResultOk)
            throw LoadError(bundle + " is not a usable VST 3 plug-in: its edit controller refused to initialize");
        controllerInitialized = true;
    }
    // Given before the component's state, so that edits the controller makes while it reads the
    // state have somewhere to go.
    controller->setComponentHandler(&handler);
    units = ask<IUnitInfo>(controller, kIUnitInfoIid);
    if (units == nullptr) units = ask<IUnitInfo>(component, kIUnitInfoIid);
    if (auto* needs = ask<IProcessContextRequirements>(component, kIProcessContextRequirementsIid)) {
        requirements = needs->getProcessContextRequirements();
        needs->release();
    }
    // A component that saves nothing gives its controller nothing to read.
    if (classIdentity.separateController) {
        Vst3ByteStream state;
        if (component->getState(&state) == kResultOk && !state.bytes.empty()) {
            // getState left the cursor behind the last byte written; without the reset the
            // controller would find nothing to read.
            state.position = 0;
            controller->setComponentState(&state);
        }
    }
}

// The first audio bus of each direction, active, at the arrangement the plug-in has for
// it; the others (side chains) stay inactive, and every block lists them without channels,
// as hosts pass every bus.
void Vst3Plugin::setUpBuses()
{
    const std::string& bundle = module.bundle();
    std::vector<SpeakerArrangement> arrangements[2];
    int32_t* channels[2] = {&inputChannels, &outputChannels};
    for (BusDirection direction : {kInput, kOutput}) {
        const int32_t count = component->getBusCount(kAudio, direction);
        if (count < 0 || count > kMostBuses)
            throw LoadError(bundle + " is not a usable VST 3 plug-in: it reports " + std::to_string(count) + " audio " +
                            (direction == kInput ? "input" : "output") + " buses");
        arrangements[direction].assign(static_cast<size_t>(count), 0);
        buses[direction].assign(static_cast<size_t>(count), AudioBusBuffers{});
        for (int32_t k = 0; k < count; ++k) processor->getBusArrangement(direction, k, arrangements[direction][static_cast<size_t>(k)]);
        BusInfo bus = {};
        if (count == 0 || component->getBusInfo(kAudio, direction, 0, bus) != kResultOk) continue;
        if (bus.channelCount < 0 || bus.channelCount > kMostChannels)
            throw LoadError(bundle + " is not a usable VST 3 plug-in: its main " +
                            (direction == kInput ? "input" : "output") + " bus has " + std::to_string(bus.channelCount) +
                            " channels");
        *channels[direction] = bus.channelCount;
    }
    if (!buses[kInput].empty() || !buses[kOutput].empty())
        processor->setBusArrangements(arrangements[kInput].data(), static_cast<int32_t>(arrangements[kInput].size()),
                                      arrangements[kOutput].data(), static_cast<int32_t>(arrangements[kOutput].size()));
    if (processor->canProcessSampleSize(kSample32) != kResultTrue)
        throw LoadError(bundle + " is not a usable VST 3 plug-in: it cannot process 32-bit samples");
    // maxBlock is a promise to the plug-in: process() must not be called with more frames. The
    // setup has to come before start(), as a VST 3 component takes it only while inactive.
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    if (processor->setupProcessing(setup) != kResultOk)
        throw LoadError(bundle + " refuses to process at " + formatNumber(rate) + " Hz in blocks of up to " +
                        std::to_string(maxBlock) + " frames (setupProcessing failed)");
    if (inputChannels > 0) component->activateBus(kAudio, kInput, 0, 1);
    if (outputChannels > 0) component->activateBus(kAudio, kOutput, 0, 1);
}

void Vst3Plugin::describeParameters()
{
    const int32_t count = controller->getParameterCount();
    if (count < 0 || count > kMostParameters)
        throw LoadError(module.bundle() + " is not a usable VST 3 plug-in: it reports " + std::to_string(count) +
                        " parameters");
    // Both lists get one entry per turn, and a parameter that cannot be described ends the load
    // instead of being skipped; otherwise the places after it would no longer match.
    for (int32_t k = 0; k < count; ++k) {
        ParameterInfo info = {};
        if (controller->getParameterInfo(k, info) != kResultOk)
            throw LoadError(module.bundle() + " is not a usable VST 3 plug-in: it tells nothing of its parameter " +
                            std::to_string(k));
        Vst3ParameterDetails details;
        details.id = info.id;
        details.stepCount = info.stepCount;
        details.flags = info.flags;
        details.unitId = info.unitId;
        // NaN would pass through clamp unchanged, so a default that is not finite becomes 0 first.
        details.defaultNormalized = std::isfinite(info.defaultNormalizedValue)
                                        ? std::clamp(info.defaultNormalizedValue, 0.0, 1.0)
                                        : 0.0;
        details.shortTitle = utf8Of(info.shortTitle, 128);
        Parameter parameter;
        parameter.index = k;
        parameter.numericId = info.id;
        parameter.name = utf8Of(info.title, 128);
        parameter.unit = utf8Of(info.units, 128);
        parameter.kind = "float";
        if (info.stepCount > 0 && info.stepCount <= kMostListedSteps) {
            // A parameter with stepCount n has n + 1 values, spread evenly over 0 to 1: stepCount
            // 4 asks at 0, 0.25, 0.5, 0.75 and 1. Each step adds an entry, whatever the call
            // returns, so that a choice's place stays its step.
            for (int32_t step = 0; step <= info.stepCount; ++step) {
                String128 text = {};
                controller->getParamStringByValue(info.id, static_cast<double>(step) / info.stepCount, text);
                parameter.choices.push_back(utf8Of(text, 128));
            }
            // Off and On in this order make a switch; its choices are dropped, and set() handles
            // the two words itself.
            const bool onOff = info.stepCount == 1 && equalIgnoringCase(parameter.choices[0], "Off") &&
                               equalIgnoringCase(parameter.choices[1], "On");
            parameter.kind = onOff ? "bool" : "choice";
            if (onOff) parameter.choices.clear();
            // The normalized range is cut into stepCount + 1 equal parts: with stepCount 3, 0.5
            // gives floor(2.0) = 2, while 1.0 gives 4, which min brings back to the last step, 3.
            parameter.defaultValue = std::min<double>(std::floor(details.defaultNormalized * (info.stepCount + 1)),
                                                      info.stepCount);
        } else if (info.stepCount > 0) {
            parameter.kind = "int";
        }
        hostParameters.push_back(parameter);
        parameterDetails.push_back(details);
    }
}

// The plug-in words the value given, which need not be the current one; "?" stands for a value it
// gives no text for.
std::string Vst3Plugin::display(size_t parameter, double normalized) const
{
    String128 text = {};
    if (controller->getParamStringByValue(parameterDetails[parameter].id, normalized, text) != kResultOk) return "?";
    const std::string unit = hostParameters[parameter].unit;
    return utf8Of(text, 128) + (unit.empty() ? "" : " " + unit);
}

// The controller's value, which change() sets at once, while the processor gets the same change
// only with the next block.
double Vst3Plugin::normalized(size_t parameter) const
{
    return controller->getParamNormalized(parameterDetails[parameter].id);
}

int32_t Vst3Plugin::latency() const
{
    // Checked while still unsigned, before the cast to int32_t could turn a huge count negative.
    const uint32_t frames = processor->getLatencySamples();
    checkLatency(frames, module.bundle(), "VST 3");
    return static_cast<int32_t>(frames);
}

// Activation comes before processing, and stop() goes back in the reverse order. The two flags
// make a repeated call do nothing and tell release() how far things got.
void Vst3Plugin::start()
{
    if (!active && component->setActive(1) != kResultOk)
        throw LoadError(module.bundle() + " refused to be activated");
    active = true;
    if (!processing) processor->setProcessing(1);
    processing = true;
}

void Vst3Plugin::stop()
{
    if (processing) processor->setProcessing(0);
    if (active) component->setActive(0);
    processing = active = false;
}

// inputs and outputs must hold inputChannels and outputChannels pointers, each to at least frames
// samples. The order inside matters: the context describes the block's first frame, the change
// lists are emptied only after they have been read, and the transport moves on last.
void Vst3Plugin::process(float** inputs, float** outputs, int32_t frames)
{
    const MusicalPosition& time = transport.now();
    ProcessContext context = {};
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kContTimeValid;
    if (time.playing) context.state |= ProcessContext::kPlaying;
    context.sampleRate = rate;
    context.projectTimeSamples = std::llround(time.frames);
    context.continousTimeSamples = framesProcessed;
    context.projectTimeMusic = time.beats;
    context.barPositionMusic = time.barStartBeats;
    context.tempo = time.tempo;
    context.timeSigNumerator = time.beatsPerBar;
    context.timeSigDenominator = time.beatUnit;

    std::vector<AudioBusBuffers>& in = buses[kInput];
    std::vector<AudioBusBuffers>& out = buses[kOutput];
    if (!in.empty()) {
        in[0].numChannels = inputChannels;
        in[0].channelBuffers32 = inputs;
    }
    if (!out.empty()) {
        out[0].numChannels = outputChannels;
        out[0].channelBuffers32 = outputs;
    }
    ProcessData data = {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = static_cast<int32_t>(in.size());
    data.numOutputs = static_cast<int32_t>(out.size());
    data.inputs = in.empty() ? nullptr : in.data();
    data.outputs = out.empty() ? nullptr : out.data();
    data.inputParameterChanges = &pending;
    data.outputParameterChanges = &produced;
    data.processContext = &context;
    processor->process(data);
    // Emptied so that no change is played twice; changeFrame goes back to 0, the first frame of
    // the next block.
    pending.queues.clear();
    changeFrame = 0;
    // What the processor changed (meters, its own automation) reaches the controller, as
    // hosts carry it.
    for (Vst3ValueQueue& queue : produced.queues)
        if (!queue.points.empty()) controller->setParamNormalized(queue.id, queue.points.back().second);
    produced.queues.clear();
    transport.advance(frames);
    framesProcessed += frames;
}

// changeFrame places the change inside the coming block for the processor. The controller hears of
// it at once, so its texts and values can be asked for before a block has run.
void Vst3Plugin::change(size_t parameter, double normalized)
{
    const ParamID id = parameterDetails[parameter].id;
    pending.add(id, changeFrame, normalized);
    controller->setParamNormalized(id, normalized);
}

// Turns a text into a normalized value in up to three tries: On or Off for a switch, the listed
// choices, then the plug-in's own text rule. A warning from reading the text is handed back; a
// text that the plug-in refuses throws.
std::string Vst3Plugin::set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const auto index = static_cast<size_t>(parameter.index);
    const Vst3ParameterDetails& details = parameterDetails[index];
    if (details.flags & ParameterInfo::kIsReadOnly)
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' is read-only: the plug-in reports it, nobody sets it");
    const ReadValue read = readPlainValue(parameter, text, outOfRange);
    if (parameter.kind == "bool" && (read.text == "Off" || read.text == "On")) {
        change(index, read.text == "On" ? 1.0 : 0.0);
        return read.warning;
    }
    for (size_t step = 0; step < parameter.choices.size(); ++step) {
        if (!equalIgnoringCase(parameter.choices[step], read.text)) continue;
        // The third of five choices is step 2 of stepCount 4, so 0.5. Of two choices with the same
        // text the first is taken. stepCount is above 0 here, as only such parameters have
        // choices.
        change(index, static_cast<double>(step) / details.stepCount);
        return read.warning;
    }
    std::u16string wide(128, u'\0');
    copyText(wide.data(), wide.size(), read.text);
    ParamValue value = 0.0;
    // Success with NaN or infinity counts as a refusal; a finite value outside 0 to 1 is drawn to
    // the nearer end.
    if (controller->getParamValueByString(details.id, wide.data(), value) != kResultOk || !std::isfinite(value))
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\"; it accepts " +
                                      acceptedTexts(parameter));
    change(index, std::clamp(value, 0.0, 1.0));
    return read.warning;
}

std::string Vst3Plugin::setNormalized(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const auto index = static_cast<size_t>(parameter.index);
    if (parameterDetails[index].flags & ParameterInfo::kIsReadOnly)
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' is read-only: the plug-in reports it, nobody sets it");
    std::string warning;
    // Neither the choices nor the plug-in's text rule take part here: the number read goes to
    // change() as it is.
    const float value = readNormalizedValue(parameter, text, outOfRange, warning);
    change(index, static_cast<double>(value));
    return warning;
}

// Each reader gets a stream of its own, as reading moves the cursor. The controller's own state
// comes last, so that it can override what the controller took from the component's state.
void Vst3Plugin::restoreComponent(const std::vector<uint8_t>& componentState,
                                  const std::vector<uint8_t>& controllerState, const std::string& what)
{
    Vst3ByteStream stream(componentState);
    if (component->setState(&stream) != kResultOk)
        throw Failure(kExitFailed, what + " was not restored: " + classIdentity.name + " refused its component state");
    if (classIdentity.separateController) {
        Vst3ByteStream copy(componentState);
        controller->setComponentState(&copy);
    }
    if (!controllerState.empty()) {
        Vst3ByteStream own(controllerState);
        if (controller->setState(&own) != kResultOk)
            throw Failure(kExitFailed, what + " was not restored: " + classIdentity.name + " refused its controller state");
    }
}

void Vst3Plugin::loadState(const std::string& path)
{
    const std::vector<char> bytes = readWholeFile(path);
    // For this class the content is looked at before the name: a VST 3 state in a file named like
    // a program file is still read as what it is.
    const bool own = isOwnClass();
    // HOLLOW TIDE's program files and LV2 states hold its component state.
    if (own && !isVst3StateFile(bytes) && (namesProgramFile(path) || namesLv2StateFile(path))) {
        const std::vector<char> chunk =
            namesProgramFile(path) ? ownChunkOfProgramFile(bytes, path) : ownChunkOfLv2State(bytes, path);
        return restoreComponent(std::vector<uint8_t>(chunk.begin(), chunk.end()), {}, path);
    }
    const Vst3State state = readVst3StateFile(bytes, path);
    // Checked before anything reaches the plug-in, so a state of another class leaves it as it
    // was.
    if (!(state.classId == classIdentity.classId))
        throw Failure(kExitFailed, path + " is a state of the VST 3 class " + classIdText(state.classId) + ", not of " +
                                       classIdentity.name + " (" + classIdText(classIdentity.classId) + ")");
    restoreComponent(state.component, state.controller, path);
}

// HOLLOW TIDE's component state in a program file, as its VST 2.x build writes one: its
// version number is major * 1000 + minor * 100 + micro * 10, as the class's version text
// gives it; its parameters are those that neither report nor choose a program.
std::vector<char> Vst3Plugin::ownProgramFile(const std::vector<uint8_t>& chunk, const std::string& path) const
{
    vst2::ProgramFile program;
    program.kind = vst2::ProgramFile::Kind::Chunk;
    program.pluginId = kOwnVstId;
    int major = 0, minor = 0, micro = 0;
    // "1.2.3" gives 1000 + 200 + 30 = 1230. A version text without three numbers leaves
    // pluginVersion at its default.
    if (std::sscanf(classIdentity.version.c_str(), "%d.%d.%d", &major, &minor, &micro) == 3)
        program.pluginVersion = major * 1000 + minor * 100 + micro * 10;
    program.parameterCount = static_cast<int32_t>(std::count_if(
        parameterDetails.begin(), parameterDetails.end(), [](const Vst3ParameterDetails& details) {
            return (details.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)) == 0;
        }));
    program.name = std::filesystem::path(path).stem().string();
    program.chunk = chunk;
    const std::vector<uint8_t> bytes = vst2::writeProgramFile(program);
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Only returns the bytes; path picks the format by its name and is not written to. An empty result
// means that the component gave no state.
std::vector<char> Vst3Plugin::saveState(const std::string& path)
{
    Vst3State state;
    state.classId = classIdentity.classId;
    Vst3ByteStream componentStream;
    if (component->getState(&componentStream) != kResultOk) return {};
    state.component = std::move(componentStream.bytes);
    if (isOwnClass() && namesProgramFile(path)) return ownProgramFile(state.component, path);
    // For a component that is its own controller the controller part stays empty, and
    // restoreComponent() then skips it. A controller that refuses to save leaves it empty too.
    if (classIdentity.separateController) {
        Vst3ByteStream controllerStream;
        if (controller->getState(&controllerStream) == kResultOk) state.controller = std::move(controllerStream.bytes);
    }
    return vst3StateFileBytes(state);
}

// A place in parameterDetails, not a ParamID; -1 when no parameter selects programs. The first of
// several is taken.
int64_t Vst3Plugin::programParameter() const
{
    for (size_t k = 0; k < parameterDetails.size(); ++k)
        if ((parameterDetails[k].flags & ParameterInfo::kIsProgramChange) && parameterDetails[k].stepCount >= 0)
            return static_cast<int64_t>(k);
    return -1;
}

// The names of the unit's program list where the plug-in has one, else the parameter's
// texts, as hosts list them.
std::vector<std::string> Vst3Plugin::presets() const
{
    const int64_t program = programParameter();
    if (program < 0) return {};
    const Vst3ParameterDetails& details = parameterDetails[static_cast<size_t>(program)];
    // stepCount 7 means 8 programs. The limit is applied before 1 is added, so the largest int32_t
    // cannot overflow.
    const int32_t count = std::min(details.stepCount, kMostPrograms - 1) + 1;
    std::vector<std::string> names;
    if (units != nullptr) {
        ProgramListID list = kNoProgramListId;
        const int32_t unitCount = std::clamp(units->getUnitCount(), 0, kMostParameters);
        // The list belongs to the unit that the program parameter is in, so the unit is looked up
        // by that id.
        for (int32_t k = 0; k < unitCount && list == kNoProgramListId; ++k) {
            UnitInfo unit = {};
            if (units->getUnitInfo(k, unit) == kResultOk && unit.id == details.unitId) list = unit.programListId;
        }
        for (int32_t k = 0; list != kNoProgramListId && k < count; ++k) {
            String128 name = {};
            // An unreadable name is kept as an empty one, so that a name's place remains its
            // program number.
            names.push_back(units->getProgramName(list, k, name) == kResultOk ? utf8Of(name, 128) : std::string());
        }
    }
    if (names.empty()) {
        for (int32_t k = 0; k < count; ++k) {
            String128 name = {};
            controller->getParamStringByValue(details.id, programValue(k, details.stepCount), name);
            names.push_back(utf8Of(name, 128));
        }
    }
    return names;
}

// A program of the program list by name, in any case, applied at once; or a state file
// that --preset names (HOLLOW TIDE's .fxp and LV2 states among them).
bool Vst3Plugin::isOwnClass() const
{
    // The class id decides, not the name. A match lets loadState() and saveState() use the
    // program-file format as well.
    return classIdentity.classId == kOwnVst3ClassId;
}

// What presetFile() takes for a file is loaded as a state; anything else is compared with the
// program names, the first match winning.
void Vst3Plugin::applyPreset(const std::string& wanted)
{
    if (const std::optional<std::string> file = presetFile(wanted)) return loadState(*file);
    const std::vector<std::string> names = presets();
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k].empty() || !equalIgnoringCase(names[k], wanted)) continue;
        // presets() gives names only where programParameter() found one, so -1 cannot come here.
        const auto program = static_cast<size_t>(programParameter());
        std::vector<double> before(parameterDetails.size());
        // Taken before change(), which reaches the controller at once: comparing afterwards shows
        // which other values the program moved.
        for (size_t p = 0; p < before.size(); ++p) before[p] = normalized(p);
        change(program, programValue(static_cast<int32_t>(k), parameterDetails[program].stepCount));
        // A controller that applies the program to its own values alone leaves it to the
        // host to hand them to the processor. All of it goes with the next block that has
        // frames: some plug-ins take no changes in a block without.
        for (size_t p = 0; p < before.size(); ++p) {
            const bool writable = (parameterDetails[p].flags & ParameterInfo::kIsReadOnly) == 0;
            if (p != program && writable && normalized(p) != before[p]) pending.add(parameterDetails[p].id, 0, normalized(p));
        }
        return;
    }
    if (names.empty())
        throw Failure(kExitUsage, "--preset " + wanted + ": " + classIdentity.name + " has no program list; name a state file");
    throw Failure(kExitUsage, "--preset " + wanted + ": no such preset; the presets are " + joined(names));
}

}  // namespace host
