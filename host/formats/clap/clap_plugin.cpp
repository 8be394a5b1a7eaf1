// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_plugin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "host/formats/lv2/own_state.h"
#include "host/loading/load_error.h"
#include "host/loading/plugin_limits.h"
#include "host/output/whole_file.h"
#include "host/session/own_plugin.h"
#include "host/session/preset_files.h"
#include "host/session/value_reading.h"
#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

// Log messages below this severity are dropped; the rest go to stderr.
constexpr int32_t kLogWarning = 2;
// Bounds how many labels are asked of the plug-in for one parameter. A span of 1023, thus 1024
// values, still passes; a wider one stays an "int".
constexpr uint32_t kMostChoices = 1024;

// A position in the format's fixed point, held within its range.
int64_t fixedPoint(double value, double factor)
{
    // With a factor of 2^31, for example, 1.5 beats become 3221225472.
    const double scaled = std::round(value * factor);
    // Converting a double outside the range of int64_t is undefined, so both ends are caught
    // first. The negated comparisons matter: NaN fails the first one and gives the minimum instead
    // of reaching the cast. The limit 2^63 is exact as a double, which the largest int64_t is not.
    if (!(scaled > -0x1p63)) return std::numeric_limits<int64_t>::min();
    if (!(scaled < 0x1p63)) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(scaled);
}

// The host's transport at a block's start, as CLAP hosts describe it.
clap::EventTransport transportEvent(const MusicalPosition& time)
{
    // Fields not set below stay zero.
    clap::EventTransport event = {};
    event.header = {sizeof event, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    event.flags = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline | clap::kTransportHasSecondsTimeline |
                  clap::kTransportHasTimeSignature;
    if (time.playing) event.flags |= clap::kTransportIsPlaying;
    event.songPosBeats = fixedPoint(time.beats, clap::kBeatTimeFactor);
    event.songPosSeconds = fixedPoint(time.frames / time.sampleRate, clap::kSecTimeFactor);
    event.tempo = time.tempo;
    event.barStart = fixedPoint(time.barStartBeats, clap::kBeatTimeFactor);
    // Bars count from 0: a bar that starts at beat 8 with 4 beats per bar is number 2. The number
    // is capped because the cast would be undefined beyond int32_t.
    const double bar = time.barStartBeats / time.beatsPerBar;
    event.barNumber = bar < 2147483647.0 ? static_cast<int32_t>(bar) : std::numeric_limits<int32_t>::max();
    event.tsigNum = static_cast<uint16_t>(time.beatsPerBar);
    event.tsigDenom = static_cast<uint16_t>(time.beatUnit);
    return event;
}

// A fixed-size text field of the plug-in's, which it may have left without its end.
template <size_t size>
std::string fieldText(const char (&field)[size])
{
    return std::string(field, strnlen(field, size));
}

// The read position of a state handed to the plug-in. It refers to the bytes without owning them,
// so they must outlive the load call.
struct StateReader {
    const std::vector<char>& bytes;
    size_t position = 0;
};

}  // namespace

// Asks the plug-in for one of its function tables, null when it has none. The cast is unchecked:
// the type must be the one that belongs to the id. CLAP allows this call only once init has been
// called.
template <typename Extension>
const Extension* ClapPlugin::extension(const char* id) const
{
    return plugin->getExtension == nullptr ? nullptr : static_cast<const Extension*>(plugin->getExtension(plugin, id));
}

// Fills the host's tables, creates and initialises the plug-in, collects its extensions, describes
// it and activates it. Processing starts later, with the first block or an explicit start. If this
// throws, the destructor does not run, so the failure paths here destroy the plug-in themselves.
ClapPlugin::ClapPlugin(const std::string& path, double sampleRate, int32_t blockSize, const TransportSettings& settings)
    : library(path), rate(sampleRate), maxBlock(blockSize), transport(sampleRate, settings)
{
    // The record and its tables are filled before createPlugin, since the plug-in may call back
    // during its creation.
    hostRecord.clapVersion = clap::kVersion;
    // The callbacks are plain functions and can capture nothing, so they find this object through
    // the host record. The plug-in keeps that record's address, so this object must stay where it
    // is.
    hostRecord.hostData = this;
    hostRecord.name = "hollowtide-host";
    hostRecord.vendor = "";
    hostRecord.url = "";
    hostRecord.version = HOLLOWTIDE_VERSION;
    hostRecord.getExtension = hostExtension;
    // Just sets a flag, as a request may arrive on another thread or in the middle of a call into
    // the plug-in. serveRequests acts on it later.
    hostRecord.requestRestart = [](const clap::Host* host) { of(host).restartRequested = true; };
    // It processes without pause until the input ends.
    hostRecord.requestProcess = [](const clap::Host*) {};
    hostRecord.requestCallback = [](const clap::Host* host) { of(host).callbackRequested = true; };
    hostLog.log = [](const clap::Host* host, int32_t severity, const char* message) {
        if (severity >= kLogWarning && message != nullptr)
            std::fprintf(stderr, "hollowtide-host: %s: %s\n", clapText(of(host).descriptor().name).c_str(), message);
    };
    // The values are read from the plug-in whenever they are shown.
    hostParams.rescan = [](const clap::Host*, uint32_t) {};
    hostParams.clear = [](const clap::Host*, clap::Id, uint32_t) {};
    hostParams.requestFlush = [](const clap::Host* host) { of(host).flushRequested = true; };
    // The latency is asked for whenever it is needed, and a state is saved only when asked.
    hostLatency.changed = [](const clap::Host*) {};
    hostState.markDirty = [](const clap::Host*) {};
    hostThreadCheck.isMainThread = [](const clap::Host* host) {
        return std::this_thread::get_id() == of(host).mainThread;
    };
    hostThreadCheck.isAudioThread = [](const clap::Host* host) { return of(host).audioThread.isCurrent(); };
    // Keeps the reason for applyPreset, which adds it to its failure. A null or empty message is
    // replaced by the error number.
    hostPresetLoad.onError = [](const clap::Host* host, uint32_t, const char*, const char*, int32_t error,
                                const char* message) {
        of(host).presetError = message != nullptr && *message != '\0' ? message : "error " + std::to_string(error);
    };
    hostPresetLoad.loaded = [](const clap::Host*, uint32_t, const char*, const char*) {};

    inputEvents.ctx = this;
    // The list is the queued values, preceded by the transport event unless eventsCarryTransport
    // is off, as it is during a flush.
    inputEvents.size = [](const clap::InputEvents* list) {
        const ClapPlugin& self = *static_cast<const ClapPlugin*>(list->ctx);
        return static_cast<uint32_t>(self.queued.size() + (self.eventsCarryTransport ? 1 : 0));
    };
    inputEvents.get = [](const clap::InputEvents* list, uint32_t index) -> const clap::EventHeader* {
        const ClapPlugin& self = *static_cast<const ClapPlugin*>(list->ctx);
        // With the transport in front, index 0 is the transport and the decrement shifts the rest:
        // index 3 reads queued[2]. Without it the index is left as it is. An index past the end
        // gives null.
        if (self.eventsCarryTransport && index-- == 0) return &self.position.header;
        return index < self.queued.size() ? &self.queued[index].header : nullptr;
    };
    outputEvents.ctx = this;
    // What the plug-in reports back (its meters) no command shows while rendering.
    outputEvents.tryPush = [](const clap::OutputEvents*, const clap::EventHeader*) { return true; };

    const clap::PluginFactory& factory = library.factory();
    plugin = factory.createPlugin(&factory, &hostRecord, descriptor().id);
    const auto unusable = [&path](const std::string& why) {
        return LoadError(path + " is not a usable CLAP plug-in: " + why);
    };
    if (plugin == nullptr) throw unusable("its factory made no plug-in");
    // These functions are called later without a check, so they must all be present. The
    // extensions below are optional instead.
    if (plugin->init == nullptr || plugin->destroy == nullptr || plugin->activate == nullptr ||
        plugin->deactivate == nullptr || plugin->startProcessing == nullptr || plugin->stopProcessing == nullptr ||
        plugin->process == nullptr) {
        // A record without its functions cannot be told to go away either.
        plugin = nullptr;
        throw unusable("its plug-in record lacks functions that every plug-in has");
    }
    // A plug-in whose init failed must still be destroyed, but it was never activated.
    if (!plugin->init(plugin)) {
        plugin->destroy(plugin);
        plugin = nullptr;
        throw unusable("the plug-in refused to start (init failed)");
    }
    // An extension that lacks a function needed here is treated as absent. The other methods
    // therefore test just the table pointer; functions that may be missing, such as flush and
    // valueToText, are tested where they are called.
    try {
        audioPorts = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
        if (audioPorts != nullptr && (audioPorts->count == nullptr || audioPorts->get == nullptr)) audioPorts = nullptr;
        params = extension<clap::PluginParams>(clap::kExtParams);
        if (params != nullptr && (params->count == nullptr || params->getInfo == nullptr || params->getValue == nullptr))
            params = nullptr;
        state = extension<clap::PluginState>(clap::kExtState);
        if (state != nullptr && (state->save == nullptr || state->load == nullptr)) state = nullptr;
        latencyExtension = extension<clap::PluginLatency>(clap::kExtLatency);
        if (latencyExtension != nullptr && latencyExtension->get == nullptr) latencyExtension = nullptr;
        // The first id that yields a table wins, the final one before the draft.
        for (const char* id : {clap::kExtPresetLoad, clap::kExtPresetLoadDraft})
            if (presetLoad == nullptr) presetLoad = extension<clap::PluginPresetLoad>(id);
        if (presetLoad != nullptr && presetLoad->fromLocation == nullptr) presetLoad = nullptr;
        // Ports are described before activation, because CLAP has them scanned while the plug-in
        // is inactive. Latency comes last because it may be asked for only once the plug-in is
        // active; its result is dropped, the call being there for the check inside it.
        describePorts();
        describeParameters();
        activate();
        serveRequests();
        latency();
    } catch (...) {
        // Nothing above starts processing, so there is nothing to stop before deactivating.
        if (active) plugin->deactivate(plugin);
        plugin->destroy(plugin);
        throw;
    }
}

// The order is fixed by the format: stop processing, deactivate, destroy. It happens in the body,
// while the library, a member, is still loaded.
ClapPlugin::~ClapPlugin()
{
    if (plugin == nullptr) return;
    stop();
    deactivate();
    plugin->destroy(plugin);
}

// Hands out the tables filled in the constructor, which belong to this object and live as long as
// it does. Ids are compared by content, as the plug-in has its own copy of the string. Final and
// draft preset ids share one table; an unknown id gives null.
const void* ClapPlugin::hostExtension(const clap::Host* host, const char* id)
{
    if (id == nullptr) return nullptr;
    ClapPlugin& self = of(host);
    const std::pair<const char*, const void*> offered[] = {
        {clap::kExtLog, &self.hostLog},
        {clap::kExtParams, &self.hostParams},
        {clap::kExtLatency, &self.hostLatency},
        {clap::kExtState, &self.hostState},
        {clap::kExtThreadCheck, &self.hostThreadCheck},
        {clap::kExtPresetLoad, &self.hostPresetLoad},
        {clap::kExtPresetLoadDraft, &self.hostPresetLoad},
    };
    for (const auto& [name, table] : offered)
        if (std::strcmp(name, id) == 0) return table;
    return nullptr;
}

// Runs in two passes: the first records and checks the ports, the second builds the buffers that
// process passes on. No plug-in port extension means no ports in either direction.
void ClapPlugin::describePorts()
{
    for (const bool input : {true, false}) {
        const uint32_t count = audioPorts == nullptr ? 0 : audioPorts->count(plugin, input);
        const char* direction = input ? "input" : "output";
        // Checked before the loop, so that a senseless count does not lead to a flood of calls and
        // allocations.
        if (count > static_cast<uint32_t>(kMostChannels))
            throw LoadError(path() + " is not a usable CLAP plug-in: it reports " + std::to_string(count) + " " +
                            direction + " ports (at most " + std::to_string(kMostChannels) + " make sense)");
        std::vector<ClapPort>& ports = input ? inputPorts : outputPorts;
        for (uint32_t index = 0; index < count; ++index) {
            clap::AudioPortInfo info = {};
            if (!audioPorts->get(plugin, index, input, &info) || info.channelCount > static_cast<uint32_t>(kMostChannels))
                throw LoadError(path() + " is not a usable CLAP plug-in: it cannot describe its " + direction +
                                " port " + std::to_string(index));
            // The in-place pair is reduced to whether there is one: an invalid id means none.
            ports.push_back({fieldText(info.name), info.channelCount, info.flags, clapText(info.portType),
                             info.inPlacePair != clap::kInvalidId});
        }
    }
    const size_t blockFrames = static_cast<size_t>(maxBlock);
    for (const bool input : {true, false}) {
        std::vector<clap::AudioBuffer>& buffers = input ? inputBuffers : outputBuffers;
        for (const ClapPort& port : ports(input)) {
            std::vector<float*> pointers;
            for (uint32_t channel = 0; channel < port.channels; ++channel) {
                // Gives each channel memory of its own for a full block. process replaces the
                // pointers of the first port in each direction; further ports keep these buffers,
                // so extra inputs start as silence and extra outputs have somewhere to write.
                spareChannels.emplace_back(blockFrames, 0.0f);
                pointers.push_back(spareChannels.back().data());
            }
            channelPointers.push_back(std::move(pointers));
            // The second null is the 64-bit data: samples are passed as 32-bit floats. The first
            // is filled in below, once channelPointers has stopped growing.
            buffers.push_back({nullptr, nullptr, port.channels, 0, 0});
        }
    }
    // The pointer arrays no longer move.
    size_t next = 0;
    // channelPointers holds the input ports first and then the outputs. With two inputs and one
    // output, the output is entry 2, which is what process relies on when it uses
    // inputBuffers.size() as the index.
    for (clap::AudioBuffer& buffer : inputBuffers) buffer.data32 = channelPointers[next++].data();
    for (clap::AudioBuffer& buffer : outputBuffers) buffer.data32 = channelPointers[next++].data();
}

// Translates each CLAP parameter into the host's general Parameter and keeps the CLAP parts beside
// it. Without the params extension the list stays empty.
void ClapPlugin::describeParameters()
{
    if (params == nullptr) return;
    const uint32_t count = params->count(plugin);
    checkCount(count, kMostParameters, "parameters", path(), "CLAP");
    for (uint32_t index = 0; index < count; ++index) {
        clap::ParamInfo info = {};
        // A parameter that cannot be described is left out, and the rest are still used.
        if (!params->getInfo(plugin, index, &info)) continue;
        ClapParameter described;
        described.id = info.id;
        described.flags = info.flags;
        // The plug-in's own pointer, handed back with each value event so that it can find the
        // parameter quickly.
        described.cookie = info.cookie;
        described.module = fieldText(info.module);
        Parameter& parameter = described.parameter;
        // The position in clapParameters, not the plug-in's index: if the second of three
        // parameters is skipped, the third gets index 1. clapParameterOf looks parameters up by
        // it.
        parameter.index = static_cast<int32_t>(clapParameters.size());
        parameter.id = std::to_string(info.id);
        parameter.name = fieldText(info.name);
        // A range counts only when both ends are finite and in order; equal ends are allowed.
        // Otherwise min and max stay unset, and users of the parameter must test for that.
        const bool ranged = std::isfinite(info.minValue) && std::isfinite(info.maxValue) && info.minValue <= info.maxValue;
        if (ranged) {
            parameter.min = info.minValue;
            parameter.max = info.maxValue;
        }
        if (std::isfinite(info.defaultValue)) parameter.defaultValue = info.defaultValue;
        const bool stepped = (info.flags & clap::kParamIsStepped) != 0;
        // A stepped parameter is a "bool" only for exactly 0 to 1; any other stepped one is an
        // "int", including one without a range.
        parameter.kind = !stepped ? "float" : ranged && info.minValue == 0.0 && info.maxValue == 1.0 ? "bool" : "int";
        if (stepped && (info.flags & clap::kParamIsEnum) != 0 && ranged &&
            info.maxValue - info.minValue < static_cast<double>(kMostChoices)) {
            std::vector<std::string> labels;
            // Asks for the label of each whole number in the range, so 0 to 3 gives four. An empty
            // label ends the search.
            for (double value = std::ceil(info.minValue); value <= info.maxValue; value += 1.0) {
                const std::string label = valueText(described, value);
                if (label.empty()) break;
                labels.push_back(label);
            }
            // The labels become choices only when none is missing, because set turns a choice's
            // position back into a value. For 0.5 to 3.2 the count is 3 - 1 + 1 = 3. The empty
            // test comes first: a range such as 0.2 to 0.8 holds no whole number, and its negative
            // difference would be converted to an unsigned size.
            if (!labels.empty() && labels.size() == static_cast<size_t>(std::floor(info.maxValue) - std::ceil(info.minValue)) + 1) {
                parameter.kind = "choice";
                parameter.choices = std::move(labels);
            }
        }
        clapParameters.push_back(std::move(described));
    }
}

// Copies out just the general part of each parameter, in index order.
std::vector<Parameter> ClapPlugin::parameters() const
{
    std::vector<Parameter> list;
    for (const ClapParameter& parameter : clapParameters) list.push_back(parameter.parameter);
    return list;
}

// The current plain value, or NaN when the plug-in gives none; callers test for that. It uses
// params unchecked, which holds because a ClapParameter exists only when the extension does.
double ClapPlugin::value(const ClapParameter& parameter) const
{
    double value = std::nan("");
    if (!params->getValue(plugin, parameter.id, &value)) return std::nan("");
    return value;
}

std::string ClapPlugin::valueText(const ClapParameter& parameter, double value) const
{
    if (!std::isfinite(value)) return {};
    char text[clap::kNameSize] = {};
    // Without a text from the plug-in, the bare number is shown. A value that is not finite never
    // gets here and gives an empty text.
    if (params->valueToText == nullptr || !params->valueToText(plugin, parameter.id, value, text, sizeof text))
        return formatNumber(value);
    return fieldText(text);
}

// The delay in frames, 0 for a plug-in without the extension. CLAP allows the question only while
// the plug-in is active, so this belongs after activate.
int32_t ClapPlugin::latency() const
{
    if (latencyExtension == nullptr) return 0;
    const uint32_t frames = latencyExtension->get(plugin);
    checkLatency(frames, path(), "CLAP");
    return static_cast<int32_t>(frames);
}

void ClapPlugin::activate()
{
    // Promises blocks of 1 to maxBlock frames, so process must not be called with more or with
    // none. The plug-in counts as active only after it has agreed.
    if (!plugin->activate(plugin, rate, 1, static_cast<uint32_t>(maxBlock)))
        throw LoadError(path() + " is not a usable CLAP plug-in: it refused to activate at " + formatNumber(rate) +
                        " Hz for blocks of 1 to " + std::to_string(maxBlock) + " frames");
    active = true;
}

void ClapPlugin::deactivate()
{
    // Does nothing when inactive, so it can be called twice. Processing must have been stopped
    // before.
    if (!active) return;
    plugin->deactivate(plugin);
    active = false;
}

// Does nothing more when processing already runs. Pending requests come first, so that a restart
// the plug-in asked for happens before it starts.
void ClapPlugin::start()
{
    serveRequests();
    if (processing) return;
    bool started = false;
    auto call = [&] { started = plugin->startProcessing(plugin); };
    // CLAP wants this call on the audio thread. The result is read on the next line, so run must
    // not return before the call is done.
    audioThread.run(call);
    if (!started) throw Failure(kExitFailed, path() + " refused to start processing");
    processing = true;
}

// The counterpart of start, also on the audio thread. Calling it while nothing is being processed
// is harmless, which the destructor and a restart depend on.
void ClapPlugin::stop()
{
    if (!processing) return;
    auto call = [this] { plugin->stopProcessing(plugin); };
    audioThread.run(call);
    processing = false;
}

// What the plug-in asked of the main thread since the last time.
void ClapPlugin::serveRequests()
{
    // Each flag is cleared before it is acted on, so a request made meanwhile is not lost. The
    // callback comes first: if it asks for a restart or a flush, that is served in this same pass.
    if (callbackRequested.exchange(false) && plugin->onMainThread != nullptr) plugin->onMainThread(plugin);
    if (restartRequested.exchange(false)) {
        // Remembered because stop clears it. Only a plug-in that was running is started again;
        // during construction it is just reactivated.
        const bool wasProcessing = processing;
        stop();
        deactivate();
        activate();
        if (wasProcessing) start();
    }
    if (flushRequested.exchange(false)) flushQueued();
}

// Delivers the queued values without rendering audio, which is how they reach the plug-in before a
// state is saved.
void ClapPlugin::flushQueued()
{
    // The queue is kept when the plug-in has no flush, and its values go with the next block.
    if (params == nullptr || params->flush == nullptr) return;
    // Hides the transport from the event list: a flush is for parameter events, and no block
    // position belongs to it.
    eventsCarryTransport = false;
    // Flush runs on the audio thread while the plug-in is active.
    auto call = [this] { params->flush(plugin, &inputEvents, &outputEvents); };
    audioThread.run(call);
    // The plug-in has taken the values; leaving them would send them again with the next block.
    queued.clear();
    eventsCarryTransport = true;
}

// Renders one block of 1 to maxBlock frames. The caller's arrays must hold a pointer for each
// channel of the first input and first output port. Other ports use the spare channels.
void ClapPlugin::process(float** inputs, float** outputs, int32_t frames)
{
    serveRequests();
    if (!processing) start();
    // Taken before the transport advances, so it describes the first frame of this block.
    position = transportEvent(transport.now());
    // Swaps in the caller's memory by changing pointers, so no samples are copied. It is done for
    // each block, as the caller may pass other buffers each time.
    if (!inputBuffers.empty())
        for (uint32_t channel = 0; channel < inputBuffers[0].channelCount; ++channel)
            channelPointers[0][channel] = inputs[channel];
    // The first output port follows all the input ports in channelPointers.
    if (!outputBuffers.empty())
        for (uint32_t channel = 0; channel < outputBuffers[0].channelCount; ++channel)
            channelPointers[inputBuffers.size()][channel] = outputs[channel];
    block.steadyTime = steadyTime;
    block.framesCount = static_cast<uint32_t>(frames);
    block.transport = &position;
    block.audioInputs = inputBuffers.data();
    block.audioOutputs = outputBuffers.data();
    block.audioInputsCount = static_cast<uint32_t>(inputBuffers.size());
    block.audioOutputsCount = static_cast<uint32_t>(outputBuffers.size());
    block.inEvents = &inputEvents;
    block.outEvents = &outputEvents;
    clap::ProcessStatus status = clap::kProcessError;
    auto call = [&] { status = plugin->process(plugin, &block); };
    audioThread.run(call);
    // Cleared before the status is examined, so a failed block does not leave its events behind
    // for the next one.
    queued.clear();
    if (status == clap::kProcessError)
        throw Failure(kExitFailed, path() + " failed to process the block at frame " + std::to_string(steadyTime));
    // Both clocks move by the same number of frames, and only after success. The failure message
    // above therefore names the block's first frame: with blocks of 512, the third is reported at
    // frame 1024.
    steadyTime += frames;
    transport.advance(frames);
}

// Goes from a general parameter back to its CLAP record. The parameter must come from this
// plug-in, since only its index is used; an index beyond the list throws. Both set and
// setNormalized pass through here, so neither can write a read-only parameter.
const ClapParameter& ClapPlugin::clapParameterOf(const Parameter& parameter) const
{
    const ClapParameter& described = clapParameters.at(static_cast<size_t>(parameter.index));
    if ((described.flags & clap::kParamIsReadonly) != 0)
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' is read-only: the plug-in reports it");
    return described;
}

// Only stores the event; the plug-in sees it with the next block or flush. Its time of 0 places it
// at the start of that block, and values for one parameter arrive in the order in which they were
// queued.
void ClapPlugin::queueValue(const ClapParameter& parameter, double value)
{
    clap::EventParamValue event = {};
    event.header = {sizeof event, 0, clap::kCoreEventSpace, clap::kEventParamValue, 0};
    event.paramId = parameter.id;
    event.cookie = parameter.cookie;
    // In CLAP, -1 stands for any note, port, channel or key, so the value applies to the whole
    // parameter.
    event.noteId = -1;
    event.portIndex = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    queued.push_back(event);
}

// Reads a plain value from text and queues it. The text is tried as a choice, then as Off or On
// for a bool, then as a number, and at last by the plug-in itself. Returns the warning of the
// reading, if there is one.
std::string ClapPlugin::set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const ClapParameter& described = clapParameterOf(parameter);
    const ReadValue read = readPlainValue(parameter, text, outOfRange);
    double value = 0.0;
    const auto choice = std::find(parameter.choices.begin(), parameter.choices.end(), read.text);
    if (choice != parameter.choices.end()) {
        // The reverse of how describeParameters listed the labels: with a minimum of 1, the third
        // choice is 1 + 2 = 3. A parameter with choices has a range, so min is set.
        value = std::ceil(*parameter.min) + static_cast<double>(choice - parameter.choices.begin());
    } else if (parameter.kind == "bool" && (read.text == "Off" || read.text == "On")) {
        value = read.text == "On" ? 1.0 : 0.0;
    } else {
        const auto [end, error] = std::from_chars(read.text.data(), read.text.data() + read.text.size(), value);
        // The whole text has to be the number: "12" is one, while "12 dB" is left to the plug-in.
        // from_chars does not depend on the locale, so the decimal sign is always a point.
        const bool number = error == std::errc() && end == read.text.data() + read.text.size();
        // A text that is no number, for a parameter without a range: the plug-in's own reading.
        if (!number && (params->textToValue == nullptr ||
                        !params->textToValue(plugin, described.id, read.text.c_str(), &value) || !std::isfinite(value)))
            throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\"");
    }
    queueValue(described, value);
    return read.warning;
}

// Places a normalized value within the parameter's range and queues the plain value, since CLAP
// events carry plain values. It needs both limits, unlike set.
std::string ClapPlugin::setNormalized(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    const ClapParameter& described = clapParameterOf(parameter);
    if (!parameter.min || !parameter.max)
        throw Failure(kExitUsage, "--set-normalized " + parameter.key() + ": the parameter has no range; give its value with --set");
    std::string warning;
    const double normalized = static_cast<double>(readNormalizedValue(parameter, text, outOfRange, warning));
    // For a range of 20 to 220, 0.25 gives 20 + 0.25 * 200 = 70.
    double value = *parameter.min + normalized * (*parameter.max - *parameter.min);
    // Stepped values are whole numbers, taken by truncation as the format does.
    if ((described.flags & clap::kParamIsStepped) != 0) value = std::min(std::trunc(value), std::floor(*parameter.max));
    queueValue(described, value);
    return warning;
}

// Hands a saved state to the plug-in through a read stream. The file name chooses how the bytes
// are unpacked and appears in the messages; the file is not opened here.
void ClapPlugin::loadState(const std::vector<char>& bytes, const std::string& file)
{
    const std::string name = clapText(descriptor().name);
    if (state == nullptr) throw Failure(kExitFailed, "cannot load " + file + ": " + name + " keeps no state");
    // HOLLOW TIDE's other builds keep the same chunk in their files.
    const bool own = clapText(descriptor().id) == kOwnClapId;
    // The containers are unpacked only for the plug-in with the host's own id; for any other the
    // bytes go on unchanged, whatever the file is called.
    const std::vector<char> chunk = own && namesProgramFile(file)   ? ownChunkOfProgramFile(bytes, file)
                                    : own && namesLv2StateFile(file) ? ownChunkOfLv2State(bytes, file)
                                                                     : bytes;
    StateReader reader{chunk};
    // Gives at most the bytes that are left, so the plug-in may read in pieces of its own size; 0
    // marks the end and -1 an error. The position never passes the end, so the subtraction cannot
    // wrap.
    clap::IStream stream = {&reader, [](const clap::IStream* self, void* buffer, uint64_t size) -> int64_t {
                                auto& from = *static_cast<StateReader*>(self->ctx);
                                if (buffer == nullptr) return -1;
                                const size_t count = static_cast<size_t>(
                                    std::min<uint64_t>(size, from.bytes.size() - from.position));
                                std::memcpy(buffer, from.bytes.data() + from.position, count);
                                from.position += count;
                                return static_cast<int64_t>(count);
                            }};
    if (!state->load(plugin, &stream)) throw Failure(kExitFailed, file + " was not restored: " + name + " refused it");
    // A new state may have made the plug-in ask for a callback, restart or flush; it is served
    // before the caller goes on.
    serveRequests();
}

// Collects what the plug-in writes into one vector. The bytes are returned as written, without a
// container around them.
std::vector<char> ClapPlugin::saveState()
{
    const std::string name = clapText(descriptor().name);
    if (state == nullptr) throw Failure(kExitFailed, name + " keeps no state to save");
    // Values given with set may still be queued; they are delivered first so that the saved state
    // contains them.
    flushQueued();
    std::vector<char> saved;
    clap::OStream stream = {&saved, [](const clap::OStream* self, const void* buffer, uint64_t size) -> int64_t {
                                auto& to = *static_cast<std::vector<char>*>(self->ctx);
                                // Subtracting from the limit, rather than adding to the size,
                                // cannot overflow. This test also keeps the vector within the
                                // limit, so the difference never goes below zero. A piece is taken
                                // whole or refused.
                                if (buffer == nullptr || size > kLargestStateFile - to.size()) return -1;
                                const char* bytes = static_cast<const char*>(buffer);
                                to.insert(to.end(), bytes, bytes + size);
                                return static_cast<int64_t>(size);
                            }};
    if (!state->save(plugin, &stream)) throw Failure(kExitFailed, name + " could not save its state");
    return saved;
}

// Looks for the preset in three places in turn: a program file of the own plug-in, a file path,
// and then the names of the presets found for the plug-in. The first case goes through loadState;
// the other two use the preset-load extension.
void ClapPlugin::applyPreset(const std::string& preset)
{
    const std::string name = clapText(descriptor().name);
    // HOLLOW TIDE's program files, found where its other builds find them.
    if (const std::optional<std::string> file = presetFile(preset);
        file && namesProgramFile(*file) && clapText(descriptor().id) == kOwnClapId) {
        loadState(readWholeFile(*file), *file);
        return;
    }
    if (presetLoad == nullptr) throw Failure(kExitFailed, "--preset " + preset + ": " + name + " loads no presets");
    ClapPreset chosen;
    std::error_code error;
    // A text with a slash is taken as a path even if no such file exists, which leaves the refusal
    // to the plug-in. Without a slash it must be an existing file, and that file then wins over a
    // preset of the same name. The error code keeps the test from throwing.
    if (preset.find('/') != std::string::npos || std::filesystem::is_regular_file(preset, error)) {
        chosen.locationKind = clap::kPresetLocationFile;
        chosen.location = preset;
        chosen.name = preset;
    } else {
        const std::vector<ClapPreset> known = presets();
        // Upper and lower case are alike, and of presets with equal names the first is taken.
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const ClapPreset& p) { return equalIgnoringCase(p.name, preset); });
        if (found == known.end()) {
            std::vector<std::string> names;
            for (const ClapPreset& p : known) names.push_back(p.name);
            throw Failure(kExitUsage, "--preset " + preset + ": " +
                                          (names.empty() ? name + " has no presets"
                                                         : "no such preset; the presets are " + joined(names)));
        }
        chosen = *found;
    }
    // Forgets the reason of an earlier attempt, so that the message below shows only what the
    // plug-in reports during this call.
    presetError.clear();
    // A missing location or load key is passed as null, which differs from an empty string. The
    // pointers refer to strings in chosen, which lives until the call is over.
    if (!presetLoad->fromLocation(plugin, chosen.locationKind, chosen.location ? chosen.location->c_str() : nullptr,
                                  chosen.loadKey ? chosen.loadKey->c_str() : nullptr))
        throw Failure(kExitFailed, "--preset " + preset + ": " + name + " did not load it" +
                                       (presetError.empty() ? "" : ": " + presetError));
    // As after loading a state, requests raised by the new preset are served at once.
    serveRequests();
}

}  // namespace host
