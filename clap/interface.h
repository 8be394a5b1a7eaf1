// SPDX-License-Identifier: MIT
// The CLAP interface as far as this effect uses it: the records that the plug-in and its
// host exchange, declared here from the format's published layout, with the size and the
// offset of every field checked for the target being built (64-bit or 32-bit ARM).
#pragma once

#include <cstddef>
#include <cstdint>

namespace clap {

// The size or offset on a 64-bit target, or on 32-bit ARM: only pointer fields differ.
constexpr size_t bits(size_t on64, size_t on32) { return sizeof(void*) == 8 ? on64 : on32; }
// bits knows two pointer sizes and would give the 32-bit figure for any other, so such a target
// stops here.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
// What the layouts below rest on, on every target.
static_assert(sizeof(bool) == 1);
// Some 32-bit targets align eight-byte values in a record to four. The figures below count on
// eight, for instance in the padding before EventParamValue's value.
static_assert(alignof(double) == 8 && alignof(int64_t) == 8 && alignof(uint64_t) == 8);

using Id = uint32_t;
// Stands for no id at all: Editor keeps it in timer while no timer is registered, and close tests
// for it.
constexpr Id kInvalidId = 0xFFFFFFFFu;
// This length is built into the records, so a change would move each field behind a name: in
// AudioPortInfo, flags sits at 4 + 256 = 260.
constexpr uint32_t kNameSize = 256;
constexpr uint32_t kPathSize = 1024;

// The function pointers below take these two by pointer before either is defined.
struct Plugin;
struct Host;

extern "C" {

// Twelve bytes long, so a pointer that follows starts at 16 on a 64-bit target, after four bytes
// of padding, and at 12 on a 32-bit one.
struct Version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
static_assert(sizeof(Version) == 12 && alignof(Version) == 4);
static_assert(offsetof(Version, minor) == 4 && offsetof(Version, revision) == 8);

// The version whose rules this adapter follows; hosts accept any 1.x.
constexpr Version kVersion = {1, 2, 10};

// The record that the library exports as clap_entry. entry.cpp fills it by position, so the order
// here decides which function lands in which slot.
struct PluginEntry {
    Version clapVersion;
    // After a true result the caller owes one deinit. A false result leaves entry.cpp's count as
    // it was, so nothing is owed.
    bool (*init)(const char* pluginPath);
    void (*deinit)();
    // Untyped because the id decides what comes back: a PluginFactory for the plug-in factory's
    // id, a PresetDiscoveryFactory for either of the discovery ids. It is null for other ids and
    // while the library is not initialised.
    const void* (*getFactory)(const char* factoryId);
};
// On 64 bits: 12 bytes of version, 4 of padding and three pointers of 8 make 40. On 32 bits: 12 +
// 3 × 4 = 24.
static_assert(sizeof(PluginEntry) == bits(40, 24) && alignof(PluginEntry) == bits(8, 4));
static_assert(offsetof(PluginEntry, init) == bits(16, 12) && offsetof(PluginEntry, deinit) == bits(24, 16) &&
              offsetof(PluginEntry, getFactory) == bits(32, 20));

struct PluginDescriptor {
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    // No count goes with this list, so a null pointer has to end it.
    const char* const* features;
};
// Nine pointers follow the version: 16 + 9 × 8 = 88, or 12 + 9 × 4 = 48.
static_assert(sizeof(PluginDescriptor) == bits(88, 48));
static_assert(offsetof(PluginDescriptor, id) == bits(16, 12) && offsetof(PluginDescriptor, name) == bits(24, 16) &&
              offsetof(PluginDescriptor, vendor) == bits(32, 20) && offsetof(PluginDescriptor, url) == bits(40, 24) &&
              offsetof(PluginDescriptor, manualUrl) == bits(48, 28) &&
              offsetof(PluginDescriptor, supportUrl) == bits(56, 32) &&
              offsetof(PluginDescriptor, version) == bits(64, 36) &&
              offsetof(PluginDescriptor, description) == bits(72, 40) &&
              offsetof(PluginDescriptor, features) == bits(80, 44));

// Each call gets the factory itself as its first argument, the same pattern as in the other
// records of functions: the caller passes back the pointer it was given.
struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};
static_assert(sizeof(PluginFactory) == bits(24, 12));
static_assert(offsetof(PluginFactory, getPluginDescriptor) == bits(8, 4) &&
              offsetof(PluginFactory, createPlugin) == bits(16, 8));

// Plugin's process takes one by pointer, while its definition needs the event and buffer records
// further down.
struct Process;
using ProcessStatus = int32_t;
// Instance::process returns this only for a block with more frames than an int32_t holds, before
// it has touched events or audio.
constexpr ProcessStatus kProcessError = 0;
// Returned for each block that is not refused, an empty one included.
constexpr ProcessStatus kProcessContinue = 1;

// Instance keeps one of these as its member record, and the host passes its address back with each
// call. The record must therefore live as long as the host may call.
struct Plugin {
    const PluginDescriptor* desc;
    // instanceOf casts this to an Instance without a test, so it must have been set by Instance's
    // constructor.
    void* pluginData;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    bool (*activate)(const Plugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void (*deactivate)(const Plugin* plugin);
    bool (*startProcessing)(const Plugin* plugin);
    void (*stopProcessing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    ProcessStatus (*process)(const Plugin* plugin, const Process* process);
    // The caller casts the result to the record that belongs to the id, so an id must never be
    // answered with another type of record.
    const void* (*getExtension)(const Plugin* plugin, const char* id);
    void (*onMainThread)(const Plugin* plugin);
};
// Twelve pointers and nothing else: 12 × 8 = 96, or 12 × 4 = 48.
static_assert(sizeof(Plugin) == bits(96, 48));
static_assert(offsetof(Plugin, pluginData) == bits(8, 4) && offsetof(Plugin, init) == bits(16, 8) &&
              offsetof(Plugin, destroy) == bits(24, 12) && offsetof(Plugin, activate) == bits(32, 16) &&
              offsetof(Plugin, deactivate) == bits(40, 20) && offsetof(Plugin, startProcessing) == bits(48, 24) &&
              offsetof(Plugin, stopProcessing) == bits(56, 28) && offsetof(Plugin, reset) == bits(64, 32) &&
              offsetof(Plugin, process) == bits(72, 36) && offsetof(Plugin, getExtension) == bits(80, 40) &&
              offsetof(Plugin, onMainThread) == bits(88, 44));

// The host's counterpart of Plugin. Instance stores the pointer, not a copy, and hands it back as
// the first argument of the host's functions.
struct Host {
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // hostExtension tests this pointer before it calls, and passes a null answer on as an
    // extension that the host does not offer.
    const void* (*getExtension)(const Host* host, const char* extensionId);
    void (*requestRestart)(const Host* host);
    void (*requestProcess)(const Host* host);
    void (*requestCallback)(const Host* host);
};
static_assert(sizeof(Host) == bits(88, 48));
static_assert(offsetof(Host, hostData) == bits(16, 12) && offsetof(Host, name) == bits(24, 16) &&
              offsetof(Host, vendor) == bits(32, 20) && offsetof(Host, url) == bits(40, 24) &&
              offsetof(Host, version) == bits(48, 28) && offsetof(Host, getExtension) == bits(56, 32) &&
              offsetof(Host, requestRestart) == bits(64, 36) && offsetof(Host, requestProcess) == bits(72, 40) &&
              offsetof(Host, requestCallback) == bits(80, 44));

// Events.

constexpr uint16_t kCoreEventSpace = 0;
// The numbers are fixed by the format, not counted up here, so none may be renumbered; the two
// gesture types, 7 and 8, stand further down with the window's extension.
constexpr uint16_t kEventParamValue = 5;
constexpr uint16_t kEventTransport = 9;

// Comes first in each event record, so a pointer to it is also a pointer to the whole event. A
// receiver looks at space, type and size here before it reads further.
struct EventHeader {
    // Counts the whole event with this header: 56 for a parameter value on 64 bits, 48 on 32 bits.
    uint32_t size;
    // Frames from the start of the block. Instance::process moves a time past the end back to the
    // end, and one before the previous event up to that event.
    uint32_t time;
    // This and type take two bytes each, at 8 and 10, and so leave flags at 12 without padding.
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};
static_assert(sizeof(EventHeader) == 16 && alignof(EventHeader) == 4);
static_assert(offsetof(EventHeader, time) == 4 && offsetof(EventHeader, spaceId) == 8 &&
              offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);

// Travels both ways: hosts send it to set a parameter, and the plug-in sends it for editor edits
// and meter readings.
struct EventParamValue {
    EventHeader header;
    Id paramId;
    // The one pointer in the record, and the reason why offsets differ from here on. The events
    // built by the plug-in leave it null through their empty initialiser.
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    // Ends at 42 or 34, and the double behind it needs a multiple of eight, so six bytes of
    // padding follow on both targets and value starts at 48 or 40.
    int16_t key;
    // In the parameter's plain units, not scaled to 0 to 1: Instance::apply clamps it to the
    // parameter's own range.
    double value;
};
static_assert(sizeof(EventParamValue) == bits(56, 48) && alignof(EventParamValue) == 8);
static_assert(offsetof(EventParamValue, paramId) == 16 && offsetof(EventParamValue, cookie) == bits(24, 20) &&
              offsetof(EventParamValue, noteId) == bits(32, 24) && offsetof(EventParamValue, portIndex) == bits(36, 28) &&
              offsetof(EventParamValue, channel) == bits(38, 30) && offsetof(EventParamValue, key) == bits(40, 32) &&
              offsetof(EventParamValue, value) == bits(48, 40));

// Positions in beats and seconds, in fixed point.
using BeatTime = int64_t;
using SecTime = int64_t;
// Two to the power of 31. A position of 4.5 beats is stored as 9663676416, more than 32 bits can
// hold, hence the 64-bit type.
constexpr double kBeatTimeFactor = 2147483648.0;
// The same number as for beats, yet the units differ: half a second is 1073741824 here, and half a
// beat is too.
constexpr double kSecTimeFactor = 2147483648.0;

// The first four bits say which fields hold a value, the later ones what the transport is doing.
// They combine by OR: a tempo while playing is 1 + 16 = 17.
constexpr uint32_t kTransportHasTempo = 1u << 0;
constexpr uint32_t kTransportHasBeatsTimeline = 1u << 1;
constexpr uint32_t kTransportHasSecondsTimeline = 1u << 2;
constexpr uint32_t kTransportHasTimeSignature = 1u << 3;
constexpr uint32_t kTransportIsPlaying = 1u << 4;
constexpr uint32_t kTransportIsRecording = 1u << 5;
constexpr uint32_t kTransportIsLoopActive = 1u << 6;

// Without pointers the layout is the same on both targets. It arrives in two ways, through Process
// for the block's start and as an event inside the block.
struct EventTransport {
    EventHeader header;
    // Ends at 20, so four bytes of padding follow before the first eight-byte field at 24.
    uint32_t flags;
    BeatTime songPosBeats;
    SecTime songPosSeconds;
    double tempo;
    double tempoInc;
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecTime loopStartSeconds;
    SecTime loopEndSeconds;
    BeatTime barStart;
    // The last three fields fill bytes 96 to 104 exactly, so the record needs no padding at its
    // end.
    int32_t barNumber;
    uint16_t tsigNum;
    uint16_t tsigDenom;
};
static_assert(sizeof(EventTransport) == 104 && alignof(EventTransport) == 8);
static_assert(offsetof(EventTransport, flags) == 16 && offsetof(EventTransport, songPosBeats) == 24 &&
              offsetof(EventTransport, songPosSeconds) == 32 && offsetof(EventTransport, tempo) == 40 &&
              offsetof(EventTransport, tempoInc) == 48 && offsetof(EventTransport, loopStartBeats) == 56 &&
              offsetof(EventTransport, loopEndBeats) == 64 && offsetof(EventTransport, loopStartSeconds) == 72 &&
              offsetof(EventTransport, loopEndSeconds) == 80 && offsetof(EventTransport, barStart) == 88 &&
              offsetof(EventTransport, barNumber) == 96 && offsetof(EventTransport, tsigNum) == 100 &&
              offsetof(EventTransport, tsigDenom) == 102);

// A list that the host owns and that is read only through its two functions. Instance::process
// treats a list without either of them as empty.
struct InputEvents {
    void* ctx;
    uint32_t (*size)(const InputEvents* list);
    // Typed as the header alone; the rest of the event may be read only after its type and size
    // were tested.
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};
static_assert(sizeof(InputEvents) == bits(24, 12));
static_assert(offsetof(InputEvents, size) == bits(8, 4) && offsetof(InputEvents, get) == bits(16, 8));

// The sending side puts its events in through this. GestureQueue::send and the meters' report both
// do nothing with a list that has no tryPush.
struct OutputEvents {
    void* ctx;
    // False means that the host did not take the event, and the senders here then keep the gesture
    // or reading for a later call. They pass a local record, so the pointer is good only during
    // the call.
    bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};
static_assert(sizeof(OutputEvents) == bits(16, 8) && offsetof(OutputEvents, tryPush) == bits(8, 4));

// Audio and the process call.

struct AudioBuffer {
    // One pointer for each channel, to framesCount samples. When this is null, the plug-in gets
    // null channels for that buffer.
    float** data32;
    // Used here only to write silence, and only where data32 is null.
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    // Its eight bytes align the whole record to eight on 32 bits too: two pointers, two counts and
    // this at 16 make 24.
    uint64_t constantMask;
};
static_assert(sizeof(AudioBuffer) == bits(32, 24) && alignof(AudioBuffer) == 8);
static_assert(offsetof(AudioBuffer, data64) == bits(8, 4) && offsetof(AudioBuffer, channelCount) == bits(16, 8) &&
              offsetof(AudioBuffer, latency) == bits(20, 12) && offsetof(AudioBuffer, constantMask) == bits(24, 16));

// Everything that one call of process works on. Instance reads it through a const reference; the
// output samples are still writable, as they lie behind pointers.
struct Process {
    int64_t steadyTime;
    uint32_t framesCount;
    // May be null, and Instance::process then tells its Transport to forget instead of passing a
    // position on.
    const EventTransport* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    // The two counts sit side by side, at 40 and 44 or at 24 and 28, so the pointers around them
    // need no padding.
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};
// On 32 bits the fields end at 40, already a multiple of eight.
static_assert(sizeof(Process) == bits(64, 40) && alignof(Process) == 8);
static_assert(offsetof(Process, framesCount) == 8 && offsetof(Process, transport) == bits(16, 12) &&
              offsetof(Process, audioInputs) == bits(24, 16) && offsetof(Process, audioOutputs) == bits(32, 20) &&
              offsetof(Process, audioInputsCount) == bits(40, 24) &&
              offsetof(Process, audioOutputsCount) == bits(44, 28) && offsetof(Process, inEvents) == bits(48, 32) &&
              offsetof(Process, outEvents) == bits(56, 36));

// Extension: audio ports.

constexpr uint32_t kAudioPortIsMain = 1u << 0;

// Filled in by the plug-in for one port. The name is held in the record itself, while portType is
// only a pointer, so its string must outlast the call.
struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channelCount;
    // On 64 bits the count before it ends at 268 and this starts at 272; on 32 bits it follows at
    // once.
    const char* portType;
    Id inPlacePair;
};
// The last id ends at 284 on 64 bits, and the alignment of eight rounds that up to 288. On 32 bits
// it ends at 276, which stands.
static_assert(sizeof(AudioPortInfo) == bits(288, 276) && alignof(AudioPortInfo) == bits(8, 4));
static_assert(offsetof(AudioPortInfo, name) == 4 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, channelCount) == 264 && offsetof(AudioPortInfo, portType) == bits(272, 268) &&
              offsetof(AudioPortInfo, inPlacePair) == bits(280, 272));

// Inputs and outputs are numbered apart, so an index means a port only together with isInput.
struct PluginAudioPorts {
    uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};
static_assert(sizeof(PluginAudioPorts) == bits(16, 8) && offsetof(PluginAudioPorts, get) == bits(8, 4));

// Extension: parameters.

constexpr uint32_t kParamIsStepped = 1u << 0;
// These are bits with gaps between them, not a running count. A stepped parameter that can be
// automated has 1 + 32 = 33.
constexpr uint32_t kParamIsReadonly = 1u << 3;
constexpr uint32_t kParamIsAutomatable = 1u << 5;
// Worth 65536, so the flags need more than 16 bits.
constexpr uint32_t kParamIsEnum = 1u << 16;
// Goes to HostParams::rescan, not into ParamInfo's flags, where the same value 1 would mean a
// stepped parameter.
constexpr uint32_t kParamRescanValues = 1u << 0;

// What a host is told about one parameter. It is a different type from rad::ParamInfo, the one in
// the plug-in's own table, so code that handles both has to name the namespace.
struct ParamInfo {
    Id id;
    uint32_t flags;
    void* cookie;
    char name[kNameSize];
    // Ends at 1296 on 64 bits and at 1292 on 32 bits, where four bytes of padding follow. From
    // minValue on the offsets are therefore equal again.
    char module[kPathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};
// The three doubles start at 1296 and bring the size to 1296 + 3 × 8 = 1320 on both targets.
static_assert(sizeof(ParamInfo) == 1320 && alignof(ParamInfo) == 8);
static_assert(offsetof(ParamInfo, flags) == 4 && offsetof(ParamInfo, cookie) == 8 &&
              offsetof(ParamInfo, name) == bits(16, 12) && offsetof(ParamInfo, module) == bits(272, 268) &&
              offsetof(ParamInfo, minValue) == 1296 && offsetof(ParamInfo, maxValue) == 1304 &&
              offsetof(ParamInfo, defaultValue) == 1312);

struct PluginParams {
    uint32_t (*count)(const Plugin* plugin);
    // Goes by position, while the functions below go by id. A parameter's id is its index in this
    // plug-in, so the two numbers coincide.
    bool (*getInfo)(const Plugin* plugin, uint32_t paramIndex, ParamInfo* info);
    bool (*getValue)(const Plugin* plugin, Id paramId, double* value);
    // The capacity has to cover the text and its closing null.
    bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* buffer, uint32_t capacity);
    bool (*textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // Moves events when no block is being processed. It must not run beside process, as
    // GestureQueue allows only one reader.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};
static_assert(sizeof(PluginParams) == bits(48, 24));
static_assert(offsetof(PluginParams, getInfo) == bits(8, 4) && offsetof(PluginParams, getValue) == bits(16, 8) &&
              offsetof(PluginParams, valueToText) == bits(24, 12) &&
              offsetof(PluginParams, textToValue) == bits(32, 16) && offsetof(PluginParams, flush) == bits(40, 20));

// Any of these pointers may turn out null, so the callers test the record first and then the one
// function they need.
struct HostParams {
    void (*rescan)(const Host* host, uint32_t flags);
    void (*clear)(const Host* host, Id paramId, uint32_t flags);
    // The editor asks through this after an edit. Without it the queued gestures wait for the next
    // process or flush.
    void (*requestFlush)(const Host* host);
};
static_assert(sizeof(HostParams) == bits(24, 12));
static_assert(offsetof(HostParams, clear) == bits(8, 4) && offsetof(HostParams, requestFlush) == bits(16, 8));

// Extension: state, through the host's streams.

struct IStream {
    void* ctx;
    // May give fewer bytes than asked for, so a reader has to repeat until it has them all, or
    // gets 0 at the end or a negative number on an error.
    int64_t (*read)(const IStream* stream, void* buffer, uint64_t size);
};
static_assert(sizeof(IStream) == bits(16, 8) && offsetof(IStream, read) == bits(8, 4));

struct OStream {
    void* ctx;
    // May take only a part as well; the writer goes on from where the returned count ends.
    int64_t (*write)(const OStream* stream, const void* buffer, uint64_t size);
};
static_assert(sizeof(OStream) == bits(16, 8) && offsetof(OStream, write) == bits(8, 4));

struct PluginState {
    bool (*save)(const Plugin* plugin, const OStream* stream);
    bool (*load)(const Plugin* plugin, const IStream* stream);
};
static_assert(sizeof(PluginState) == bits(16, 8) && offsetof(PluginState, load) == bits(8, 4));

// Extension: latency.

struct PluginLatency {
    // The latency is counted in frames.
    uint32_t (*get)(const Plugin* plugin);
};
static_assert(sizeof(PluginLatency) == bits(8, 4));

struct HostLatency {
    void (*changed)(const Host* host);
};
static_assert(sizeof(HostLatency) == bits(8, 4));

struct HostState {
    void (*markDirty)(const Host* host);
};
static_assert(sizeof(HostState) == bits(8, 4));

// Host helpers: the plug-in's log, and which thread it is called on.

struct HostLog {
    void (*log)(const Host* host, int32_t severity, const char* message);
};
static_assert(sizeof(HostLog) == bits(8, 4));

struct HostThreadCheck {
    bool (*isMainThread)(const Host* host);
    bool (*isAudioThread)(const Host* host);
};
static_assert(sizeof(HostThreadCheck) == bits(16, 8) && offsetof(HostThreadCheck, isAudioThread) == bits(8, 4));

// Factory presets: the preset-discovery factory and the preset-load extension.

constexpr uint32_t kPresetLocationFile = 0;
// For presets that the library carries itself. No file is involved, so the load key has to pick
// one, and factory_presets.h makes that key the index in its table.
constexpr uint32_t kPresetLocationPlugin = 1;
constexpr uint32_t kPresetIsFactoryContent = 1u << 0;

// An id is unique only within its plug-in format, which abi names, so the two must be compared
// together.
struct UniversalPluginId {
    const char* abi;
    const char* id;
};
static_assert(sizeof(UniversalPluginId) == bits(16, 8) && offsetof(UniversalPluginId, id) == bits(8, 4));

// On 64 bits both flags and kind are followed by four bytes of padding, since a pointer comes
// next: 4 × 8 = 32. On 32 bits there is none, and 4 × 4 = 16.
struct PresetLocation {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;
};
static_assert(sizeof(PresetLocation) == bits(32, 16));
static_assert(offsetof(PresetLocation, name) == bits(8, 4) && offsetof(PresetLocation, kind) == bits(16, 8) &&
              offsetof(PresetLocation, location) == bits(24, 12));

struct PresetFiletype {
    const char* name;
    const char* description;
    const char* fileExtension;
};
static_assert(sizeof(PresetFiletype) == bits(24, 12));
static_assert(offsetof(PresetFiletype, description) == bits(8, 4) &&
              offsetof(PresetFiletype, fileExtension) == bits(16, 8));

struct PresetSoundpack {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepageUrl;
    const char* vendor;
    const char* imagePath;
    // On 32 bits flags and six pointers end at 28, and this moves on to 32 for its alignment,
    // which makes 40 in all.
    uint64_t releaseTimestamp;
};
static_assert(sizeof(PresetSoundpack) == bits(64, 40));
static_assert(offsetof(PresetSoundpack, id) == bits(8, 4) && offsetof(PresetSoundpack, name) == bits(16, 8) &&
              offsetof(PresetSoundpack, description) == bits(24, 12) &&
              offsetof(PresetSoundpack, homepageUrl) == bits(32, 16) &&
              offsetof(PresetSoundpack, vendor) == bits(40, 20) && offsetof(PresetSoundpack, imagePath) == bits(48, 24) &&
              offsetof(PresetSoundpack, releaseTimestamp) == bits(56, 32));

// The host's side of preset discovery: a provider gets it at its creation and declares through it
// what it has to offer.
struct PresetIndexer {
    Version clapVersion;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexerData;
    bool (*declareFiletype)(const PresetIndexer* indexer, const PresetFiletype* filetype);
    bool (*declareLocation)(const PresetIndexer* indexer, const PresetLocation* location);
    bool (*declareSoundpack)(const PresetIndexer* indexer, const PresetSoundpack* soundpack);
    const void* (*getExtension)(const PresetIndexer* indexer, const char* id);
};
// Like Host, a version and nine pointers, hence the same sizes of 88 and 48.
static_assert(sizeof(PresetIndexer) == bits(88, 48));
static_assert(offsetof(PresetIndexer, name) == bits(16, 12) && offsetof(PresetIndexer, vendor) == bits(24, 16) &&
              offsetof(PresetIndexer, url) == bits(32, 20) && offsetof(PresetIndexer, version) == bits(40, 24) &&
              offsetof(PresetIndexer, indexerData) == bits(48, 28) &&
              offsetof(PresetIndexer, declareFiletype) == bits(56, 32) &&
              offsetof(PresetIndexer, declareLocation) == bits(64, 36) &&
              offsetof(PresetIndexer, declareSoundpack) == bits(72, 40) &&
              offsetof(PresetIndexer, getExtension) == bits(80, 44));

// The host's collector for the presets at one location. getMetadata is handed one and reports
// through it instead of returning data.
struct PresetMetadataReceiver {
    void* receiverData;
    void (*onError)(const PresetMetadataReceiver* receiver, int32_t osError, const char* message);
    // Starts a preset, and the calls below describe that one until the next begin, so their order
    // carries meaning.
    bool (*beginPreset)(const PresetMetadataReceiver* receiver, const char* name, const char* loadKey);
    void (*addPluginId)(const PresetMetadataReceiver* receiver, const UniversalPluginId* pluginId);
    void (*setSoundpackId)(const PresetMetadataReceiver* receiver, const char* soundpackId);
    void (*setFlags)(const PresetMetadataReceiver* receiver, uint32_t flags);
    void (*addCreator)(const PresetMetadataReceiver* receiver, const char* creator);
    void (*setDescription)(const PresetMetadataReceiver* receiver, const char* description);
    void (*setTimestamps)(const PresetMetadataReceiver* receiver, uint64_t creation, uint64_t modification);
    void (*addFeature)(const PresetMetadataReceiver* receiver, const char* feature);
    void (*addExtraInfo)(const PresetMetadataReceiver* receiver, const char* key, const char* value);
};
// Eleven pointers, 88 or 44 bytes. The 64-bit times are only arguments of a function and do not
// affect the layout.
static_assert(sizeof(PresetMetadataReceiver) == bits(88, 44));
static_assert(offsetof(PresetMetadataReceiver, onError) == bits(8, 4) &&
              offsetof(PresetMetadataReceiver, beginPreset) == bits(16, 8) &&
              offsetof(PresetMetadataReceiver, addPluginId) == bits(24, 12) &&
              offsetof(PresetMetadataReceiver, setSoundpackId) == bits(32, 16) &&
              offsetof(PresetMetadataReceiver, setFlags) == bits(40, 20) &&
              offsetof(PresetMetadataReceiver, addCreator) == bits(48, 24) &&
              offsetof(PresetMetadataReceiver, setDescription) == bits(56, 28) &&
              offsetof(PresetMetadataReceiver, setTimestamps) == bits(64, 32) &&
              offsetof(PresetMetadataReceiver, addFeature) == bits(72, 36) &&
              offsetof(PresetMetadataReceiver, addExtraInfo) == bits(80, 40));

struct PresetProviderDescriptor {
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
};
static_assert(sizeof(PresetProviderDescriptor) == bits(40, 24));
static_assert(offsetof(PresetProviderDescriptor, id) == bits(16, 12) &&
              offsetof(PresetProviderDescriptor, name) == bits(24, 16) &&
              offsetof(PresetProviderDescriptor, vendor) == bits(32, 20));

// Holds its own functions and data, as Plugin does. The factory's create returns it, and destroy
// ends it.
struct PresetProvider {
    const PresetProviderDescriptor* desc;
    void* providerData;
    bool (*init)(const PresetProvider* provider);
    void (*destroy)(const PresetProvider* provider);
    bool (*getMetadata)(const PresetProvider* provider, uint32_t locationKind, const char* location,
                        const PresetMetadataReceiver* receiver);
    const void* (*getExtension)(const PresetProvider* provider, const char* id);
};
// Six pointers: 48 or 24 bytes.
static_assert(sizeof(PresetProvider) == bits(48, 24));
static_assert(offsetof(PresetProvider, providerData) == bits(8, 4) && offsetof(PresetProvider, init) == bits(16, 8) &&
              offsetof(PresetProvider, destroy) == bits(24, 12) &&
              offsetof(PresetProvider, getMetadata) == bits(32, 16) &&
              offsetof(PresetProvider, getExtension) == bits(40, 20));

// The counterpart of PluginFactory for presets, with the same three steps: count, describe by
// index, create by id.
struct PresetDiscoveryFactory {
    uint32_t (*count)(const PresetDiscoveryFactory* factory);
    const PresetProviderDescriptor* (*getDescriptor)(const PresetDiscoveryFactory* factory, uint32_t index);
    const PresetProvider* (*create)(const PresetDiscoveryFactory* factory, const PresetIndexer* indexer,
                                    const char* providerId);
};
static_assert(sizeof(PresetDiscoveryFactory) == bits(24, 12));
static_assert(offsetof(PresetDiscoveryFactory, getDescriptor) == bits(8, 4) &&
              offsetof(PresetDiscoveryFactory, create) == bits(16, 8));

struct PluginPresetLoad {
    // Kind, location and load key together name one preset. HostPresetLoad reports back with the
    // same three, so the host can match an answer to its request.
    bool (*fromLocation)(const Plugin* plugin, uint32_t locationKind, const char* location, const char* loadKey);
};
static_assert(sizeof(PluginPresetLoad) == bits(8, 4));

struct HostPresetLoad {
    void (*onError)(const Host* host, uint32_t locationKind, const char* location, const char* loadKey,
                    int32_t osError, const char* message);
    void (*loaded)(const Host* host, uint32_t locationKind, const char* location, const char* loadKey);
};
static_assert(sizeof(HostPresetLoad) == bits(16, 8) && offsetof(HostPresetLoad, loaded) == bits(8, 4));

// Extension: the plug-in's own window, embedded in the host's.

constexpr uint16_t kEventParamGestureBegin = 7;
// An edge carries no value. pushed picks this type for each gesture that is neither a value nor a
// begin.
constexpr uint16_t kEventParamGestureEnd = 8;

// Header and id only, 16 + 4 = 20 bytes on both targets, as nothing in it needs more than
// four-byte alignment.
struct EventParamGesture {
    EventHeader header;
    Id paramId;
};
static_assert(sizeof(EventParamGesture) == 20 && alignof(EventParamGesture) == 4);
static_assert(offsetof(EventParamGesture, paramId) == 16);

struct Window {
    const char* api;
    // Both members share the same bytes, and api tells which one holds. The gui extension compares
    // api with kWindowApiX11 before it reads x11.
    union {
        unsigned long x11;
        void* ptr;
    };
};
static_assert(sizeof(Window) == bits(16, 8) && offsetof(Window, x11) == bits(8, 4) && offsetof(Window, ptr) == bits(8, 4));
// Holds on 64-bit Linux and on 32-bit ARM. A target with 8-byte pointers and a 4-byte long would
// stop here.
static_assert(sizeof(unsigned long) == sizeof(void*));

// The three flags take bytes 0 to 2, one byte of padding follows, and the two numbers start at 4.
struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    // The two numbers below matter only when this is true; the gui extension answers false and
    // leaves both at 0.
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};
static_assert(sizeof(GuiResizeHints) == 12 && alignof(GuiResizeHints) == 4);
static_assert(offsetof(GuiResizeHints, canResizeVertically) == 1 && offsetof(GuiResizeHints, preserveAspectRatio) == 2 &&
              offsetof(GuiResizeHints, aspectRatioWidth) == 4 && offsetof(GuiResizeHints, aspectRatioHeight) == 8);

// gui.cpp fills this by position. Some entries share a type, such as show and hide or
// isApiSupported and create, so the compiler would accept them swapped.
struct PluginGui {
    bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
    void (*destroy)(const Plugin* plugin);
    bool (*setScale)(const Plugin* plugin, double scale);
    bool (*getSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*canResize)(const Plugin* plugin);
    bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    // Corrects a proposed size in place and changes nothing else; setSize is what applies a size
    // to the editor.
    bool (*adjustSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*setSize)(const Plugin* plugin, uint32_t width, uint32_t height);
    bool (*setParent)(const Plugin* plugin, const Window* window);
    bool (*setTransient)(const Plugin* plugin, const Window* window);
    void (*suggestTitle)(const Plugin* plugin, const char* title);
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};
// Fifteen pointers: 15 × 8 = 120, or 15 × 4 = 60.
static_assert(sizeof(PluginGui) == bits(120, 60));
static_assert(offsetof(PluginGui, getPreferredApi) == bits(8, 4) && offsetof(PluginGui, create) == bits(16, 8) &&
              offsetof(PluginGui, destroy) == bits(24, 12) && offsetof(PluginGui, setScale) == bits(32, 16) &&
              offsetof(PluginGui, getSize) == bits(40, 20) && offsetof(PluginGui, canResize) == bits(48, 24) &&
              offsetof(PluginGui, getResizeHints) == bits(56, 28) && offsetof(PluginGui, adjustSize) == bits(64, 32) &&
              offsetof(PluginGui, setSize) == bits(72, 36) && offsetof(PluginGui, setParent) == bits(80, 40) &&
              offsetof(PluginGui, setTransient) == bits(88, 44) && offsetof(PluginGui, suggestTitle) == bits(96, 48) &&
              offsetof(PluginGui, show) == bits(104, 52) && offsetof(PluginGui, hide) == bits(112, 56));

struct HostGui {
    void (*resizeHintsChanged)(const Host* host);
    bool (*requestResize)(const Host* host, uint32_t width, uint32_t height);
    bool (*requestShow)(const Host* host);
    bool (*requestHide)(const Host* host);
    void (*closed)(const Host* host, bool wasDestroyed);
};
static_assert(sizeof(HostGui) == bits(40, 20));
static_assert(offsetof(HostGui, requestResize) == bits(8, 4) && offsetof(HostGui, requestShow) == bits(16, 8) &&
              offsetof(HostGui, requestHide) == bits(24, 12) && offsetof(HostGui, closed) == bits(32, 16));

// Extensions: the host's timers and its watch of file descriptors, on the main thread.

struct PluginTimerSupport {
    // One callback serves all timers of an instance, so the receiver has to compare the id, as
    // Editor::onTimer does.
    void (*onTimer)(const Plugin* plugin, Id timerId);
};
static_assert(sizeof(PluginTimerSupport) == bits(8, 4));

struct HostTimerSupport {
    // The id comes back through the pointer and counts only when the result is true.
    bool (*registerTimer)(const Host* host, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const Host* host, Id timerId);
};
static_assert(sizeof(HostTimerSupport) == bits(16, 8) && offsetof(HostTimerSupport, unregisterTimer) == bits(8, 4));

// The only one of the three that the editor registers for, as it waits just for incoming events.
constexpr uint32_t kPosixFdRead = 1u << 0;
constexpr uint32_t kPosixFdWrite = 1u << 1;
constexpr uint32_t kPosixFdError = 1u << 2;

struct PluginPosixFdSupport {
    // gui.cpp passes on the descriptor and drops the flags.
    void (*onFd)(const Plugin* plugin, int fd, uint32_t flags);
};
static_assert(sizeof(PluginPosixFdSupport) == bits(8, 4));

struct HostPosixFdSupport {
    bool (*registerFd)(const Host* host, int fd, uint32_t flags);
    bool (*modifyFd)(const Host* host, int fd, uint32_t flags);
    bool (*unregisterFd)(const Host* host, int fd);
};
static_assert(sizeof(HostPosixFdSupport) == bits(24, 12));
static_assert(offsetof(HostPosixFdSupport, modifyFd) == bits(8, 4) && offsetof(HostPosixFdSupport, unregisterFd) == bits(16, 8));

}  // extern "C"

// The identifiers, compared whole.
constexpr const char* kPluginFactoryId = "clap.plugin-factory";
// entry.cpp answers this id and the draft one below with the same factory, so a host that knows
// either finds it.
constexpr const char* kPresetDiscoveryFactoryId = "clap.preset-discovery-factory/2";
constexpr const char* kPresetDiscoveryFactoryDraftId = "clap.preset-discovery-factory/draft-2";
constexpr const char* kExtAudioPorts = "clap.audio-ports";
constexpr const char* kExtParams = "clap.params";
constexpr const char* kExtState = "clap.state";
constexpr const char* kExtLatency = "clap.latency";
constexpr const char* kExtLog = "clap.log";
constexpr const char* kExtThreadCheck = "clap.thread-check";
constexpr const char* kExtPresetLoad = "clap.preset-load/2";
// Asked for only when the host does not know the id above.
constexpr const char* kExtPresetLoadDraft = "clap.preset-load.draft/2";
constexpr const char* kPortStereo = "stereo";
constexpr const char* kExtGui = "clap.gui";
constexpr const char* kExtTimerSupport = "clap.timer-support";
constexpr const char* kExtPosixFdSupport = "clap.posix-fd-support";
// Compared by its characters, not by address, when it comes from the host. getPreferredApi hands
// out this very pointer, which stays valid because a string literal lives as long as the library
// is loaded.
constexpr const char* kWindowApiX11 = "x11";

}  // namespace clap
