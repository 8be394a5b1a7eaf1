// SPDX-License-Identifier: MIT
// The types, identifiers, interfaces and records of the VST 3 binary interface that this
// plug-in speaks, declared here from the published layout as Linux uses it. Every size,
// offset and identifier is checked below for the target being built (LP64 on AArch64 and
// x86_64, ILP32 with 8-byte aligned doubles on 32-bit ARM hard-float).
//
// An interface is a class of pure virtual methods in the published order and nothing else:
// its vtable is then the one the host calls through. The destructors are protected and not
// virtual, since a virtual one would add slots; objects are released, never deleted through
// an interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char16 = char16_t;
using TUID = char[16];
using FIDString = const char*;
using String128 = char16[128];
using ParamID = uint32_t;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64_t;
using TQuarterNotes = double;
using SpeakerArrangement = uint64_t;
using MediaType = int32_t;
using BusDirection = int32_t;
using BusType = int32_t;
using IoMode = int32_t;
using UnitID = int32_t;
using ProgramListID = int32_t;
using CString = const char*;

// Linux numbers its results without the COM codes.
enum Result : tresult {
    // Success is zero, so a result is compared with kResultOk and not used as a boolean:
    // kResultFalse is 1 and would read as true.
    kNoInterface = -1,
    kResultOk = 0,
    // Shares its value with kResultOk, so a yes to a question such as canProcessSampleSize also
    // passes a check for success. A switch cannot have a case for both names.
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An identifier's 16 bytes as Linux lays them out: each of the four words big-endian, the
// words in sequence.
struct Iid {
    // Unsigned, so that a byte such as 0xE8 fits in the brace lists of the checks below; with a
    // signed char it would be a narrowing error.
    unsigned char bytes[16];

    // The defaulted comparison goes through the array element by element and works in constant
    // expressions, which the static_asserts on the identifiers need; memcmp would not.
    constexpr bool operator==(const Iid&) const = default;
    // For passing an identifier where the interfaces take a TUID. The pointer leads to 16 bytes
    // with no terminator and is valid as long as this Iid is. It is not constexpr because
    // reinterpret_cast is barred from constant expressions.
    const char* data() const { return reinterpret_cast<const char*>(bytes); }
};

// Builds the bytes by shifting, so the result does not depend on the target's byte order. The word
// 0x22888DDB gives 0x22 (shift 24), 0x88 (shift 16), 0x8D (shift 8) and 0xDB (shift 0).
constexpr Iid iidOfWords(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4)
{
    Iid iid = {};
    const uint32_t words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w) {
        // Word w starts at byte w * 4: for w = 2 and b = 1 the byte goes to index 9 and comes from
        // bits 16 to 23 of the third word.
        for (int b = 0; b < 4; ++b) iid.bytes[w * 4 + b] = static_cast<unsigned char>(words[w] >> (24 - 8 * b));
    }
    return iid;
}

// The bytes that a host hands in, compared as unsigned bytes (char is signed on x86_64).
inline bool sameIid(const char* bytes, const Iid& iid)
{
    // A null pointer matches nothing, and the test must come before memcmp, which may not be given
    // one. The length is fixed because identifiers contain zero bytes: kFUnknownIid starts with
    // eight of them, where a string comparison would stop at once.
    return bytes != nullptr && std::memcmp(bytes, iid.bytes, sizeof iid.bytes) == 0;
}

// ---- Interfaces ----

class FUnknown {
public:
    // These three methods take slots 0 to 2 of each interface's vtable. An interface handed out on
    // success carries a reference that the receiver has to release, which is why the
    // implementations here call addRef before they return kResultOk.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~FUnknown() = default;
};

class IBStream : public FUnknown {
public:
    // The values are part of the binary interface, since seek takes its mode as a plain int32_t.
    enum SeekMode : int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
    // A stream may deliver fewer bytes than asked for, so the count written to numBytesRead, not
    // the request, says how much of the buffer is filled.
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* pos) = 0;

protected:
    ~IBStream() = default;
};

// IComponent and IEditController both derive from this without virtual inheritance, so an object
// that implements both contains it twice. A direct cast from such an object to FUnknown or
// IPluginBase is ambiguous; Effect::queryInterface therefore goes through IComponent for these two
// identifiers.
class IPluginBase : public FUnknown {
public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

// The host supplies the memory and the texts lie inside the record, so a text has to be cut to fit
// its array, terminator included. With nothing wider than four bytes there is no padding: 64 + 256
// + 128 puts flags at 448.
struct PFactoryInfo {
    enum FactoryFlags : int32_t { kNoFlags = 0, kClassesDiscardable = 1 << 0, kUnicode = 1 << 4 };
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

// Its fields are also the first four of PClassInfo2, under the same names, which lets
// Factory::describeClass fill either record from one template.
struct PClassInfo {
    // The largest int32_t, meaning that the host may create as many instances as it likes.
    static constexpr int32_t kManyInstances = 0x7FFFFFFF;
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

// Continues where PClassInfo ends, at byte 116, and adds 4 + 128 + 3 * 64 bytes to reach 440.
struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// Declaration order is the binary contract: after the three FUnknown slots, getFactoryInfo is slot
// 3 and createInstance slot 6. Reordering these lines would still compile, but a host would call
// the wrong method.
class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t countClasses() = 0;
    virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

// Adds slot 7 behind the inherited ones, so a pointer to this interface also serves a host that
// knows just IPluginFactory. Factory::queryInterface relies on that when it answers all its
// identifiers with one pointer.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

// These enums are unscoped and have the interface's integer type beneath them, so their values
// pass straight into parameters declared as plain integers. A host can still send a number that is
// not listed, so methods check for the values they accept.
enum MediaTypes : MediaType { kAudio = 0, kEvent = 1 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };

// Filled in by the plug-in through a reference. The name holds 128 two-byte units, terminator
// included, and takes 256 of the record's 276 bytes.
struct BusInfo {
    enum BusFlags : uint32_t { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32_t channelCount;
    String128 name;
    BusType busType;
    uint32_t flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32_t busIndex;
    int32_t channel;
};

// Slots 3 and 4 come from IPluginBase, so this interface's own methods begin at slot 5. A method
// inserted among them would shift all those after it for the host.
class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32_t getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    // Slots 12 and 13 here, but 6 and 7 in IEditController, where the signatures are the same. The
    // host reaches two different states through them, so an override must know which base it was
    // called through; ComponentSide and ControllerSide in effect.h settle that.
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

// One bit per speaker, so arrangements are combined with | and the number of set bits is the
// number of channels: kStereo is 1 | 2 = 3, two channels.
constexpr SpeakerArrangement kSpeakerL = 1 << 0;
constexpr SpeakerArrangement kSpeakerR = 1 << 1;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

enum ProcessModes : int32_t { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32_t { kSample32 = 0, kSample64 = 1 };

// The three integers end at byte 12 and the double has to start on a multiple of 8, so four bytes
// of padding put sampleRate at 16.
struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    SampleRate sampleRate;
};

// The same 24 bytes on both pointer sizes: after the padding behind numChannels, silenceFlags is
// at 8 and the pointer at 16. A 4-byte pointer ends at 20, and the 8-byte alignment rounds the
// size up to 24. In silenceFlags, bit n marks channel n as silent.
struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;
    // Nothing in this record tells which member is valid; that follows from symbolicSampleSize.
    // Effect accepts kSample32 alone, so the float pointers are the ones that apply to it.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct FrameRate {
    uint32_t framesPerSecond;
    uint32_t flags;
};

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

// The host's transport for one block. A field with a matching Valid bit may be read only when
// state has that bit set; otherwise its content means nothing. sampleRate and projectTimeSamples
// have no such bit.
struct ProcessContext {
    enum StatesAndFlags : uint32_t {
        // The numbering has gaps: bits 0, 4 to 7 and 16 have no name here. The shifts must
        // therefore stay written out rather than become a running count.
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32_t state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64_t systemTime;
    TSamples continousTimeSamples;
    // Musical positions count quarter notes whatever the time signature is. A 4/4 bar is 4.0 long
    // and a 6/8 bar is 6 * 4 / 8 = 3.0, so bars cannot be counted from these values without the
    // signature.
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    Chord chord;
    int32_t smpteOffsetSubframes;
    FrameRate frameRate;
    int32_t samplesToNextClock;
};

// The changes of one parameter within one block. A point's sampleOffset counts from the start of
// that block, not from the start of the project, and its value is normalized.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32_t getPointCount() = 0;
    virtual tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) = 0;
    // For the side that fills the queue; index is an output and receives the position at which the
    // point was placed.
    virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

// Holds one queue per changed parameter, not one per parameter of the plug-in, so an index here is
// not a parameter index: the queue's getParameterId says whose changes it holds.
class IParameterChanges : public FUnknown {
public:
    virtual int32_t getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32_t index) = 0;
    // The id is taken by reference, which is passed as an address. Changing it to a plain ParamID
    // would look harmless in the source but break the call into the host.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) = 0;

protected:
    ~IParameterChanges() = default;
};

// Declared without a body because ProcessData needs just the pointer type. A call through it does
// not compile until the interface is declared in full.
class IEventList;

// The five integers end at byte 20. With 8-byte pointers four bytes of padding follow and the
// seven pointers run from 24 to 80; with 4-byte pointers they follow directly, from 20 to 48.
struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// The host calls setupProcessing while the component is inactive, then IComponent::setActive, then
// process. Effect depends on this order: the setup stores the sample rate and block size, and the
// activation prepares the processor with them.
class IAudioProcessor : public FUnknown {
public:
    // The arrays hold numIns and numOuts entries, so a count has to be checked before an entry is
    // read. The result says whether the arrangement was taken; after a refusal the host can ask
    // getBusArrangement what applies.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                       int32_t numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32_t index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
    virtual uint32_t getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32_t getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

// Lets the host skip the parts of ProcessContext that nobody reads. Effect's answer is 4 + 8 + 16
// + 64 + 128 + 1024 = 1244. A field newly used by the plug-in needs its flag added there, or a
// host may leave it unfilled.
class IProcessContextRequirements : public FUnknown {
public:
    // Numbered separately from ProcessContext::StatesAndFlags: the tempo is bit 6 here and bit 10
    // there, while bit 10 here asks for the transport state. The two sets must not be mixed.
    enum Flags : uint32_t {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };
    virtual uint32_t getProcessContextRequirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};

// The id and three 256-byte texts end at byte 772, and stepCount brings the offset to 776, a
// multiple of 8, so the double follows without padding.
struct ParameterInfo {
    enum ParameterFlags : int32_t {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // The number of steps, not of values: 0 is continuous, 1 is a switch, and a list of four
    // entries has 3 steps, at 0, 1/3, 2/3 and 1 in normalized terms.
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32_t flags;
};

// Implemented by the host and called by the plug-in on the UI thread. A user's gesture is one
// beginEdit, any number of performEdit calls and one endEdit for the same id, which lets the host
// record it as a single change.
class IComponentHandler : public FUnknown {
public:
    // Bits, so that one restartComponent call can report several changes: values and latency
    // together are 4 | 8 = 12.
    enum RestartFlags : int32_t { kParamValuesChanged = 1 << 2, kLatencyChanged = 1 << 3 };
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32_t flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    // The identifiers are TUID parameters without const, so the result of Iid::data() does not
    // convert to them; a caller has to copy the bytes into an array of its own first.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

// Announced here because createView returns a pointer to it before the interface itself is
// declared.
class IPlugView;

// The editing side of the plug-in, with values exchanged as normalized numbers from 0 to 1.
// setComponentState hands it the state that the component saved, so that both sides show the same
// values; setState and getState carry the controller's own.
class IEditController : public IPluginBase {
public:
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // The returned view carries a reference that belongs to the caller. Null is a valid answer and
    // means that there is no view of this name.
    virtual IPlugView* createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

// ---- The editor's view on Linux, and the host's run loop ----

using TimerInterval = uint64_t;
using FileDescriptor = int;

// The platform whose parent is an X11 window id cast to a pointer; coordinates in
// physical pixels.
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// Hosts pass their own copy of this text, so it is compared by content, as Effect::createView does
// with strcmp, and not by address.
constexpr const char* kEditorViewType = "editor";

// Holds edges, not a size: left 10 and right 810 make a width of 800. The differences are not
// clamped, so a rectangle with its edges swapped yields negative numbers.
struct ViewRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// IPlugView and IPlugFrame name each other in their methods, so one of them has to be announced
// first.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // The parent's meaning depends on type. For the X11 platform it is a window id in the shape of
    // a pointer, to be cast back and not dereferenced. The host ends the attachment with removed.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

// The host's side of the view. The plug-in asks for a new size here, and the host, if it agrees,
// calls onSize on the view.
class IPlugFrame : public FUnknown {
public:
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};

// A separate interface rather than another IPlugView method, since an extra slot there would
// change a published vtable. The host finds it by asking the view through queryInterface.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult setContentScaleFactor(float factor) = 0;

protected:
    ~IPlugViewContentScaleSupport() = default;
};

// Called from the host's run loop when the registered descriptor is ready. It returns nothing, so
// a failure inside the handler cannot be reported through it.
class IEventHandler : public FUnknown {
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

// Provided by the host, so that the plug-in needs no event loop or thread of its own for its
// window. Unregistering names the handler and neither the descriptor nor the interval, so the
// object has to stay alive at the same address until then.
class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

// Zero is a real unit, the root, so absence needs another value: -1 stands for no parent and for
// no program list. The id types are signed for that reason.
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32_t programCount;
};

// Units group parameters, and program lists hang on units. Effect hands this interface out only if
// it has programs, so a host that gets kNoInterface sees a plug-in without presets.
class IUnitInfo : public FUnknown {
public:
    virtual int32_t getUnitCount() = 0;
    virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo& info) = 0;
    virtual int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32_t programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32_t programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex, int32_t channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};

// ---- Identifiers: the words as published, checked against the bytes as Linux lays them out ----

constexpr Iid kFUnknownIid = iidOfWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
// A wrong digit in one of these words would not fail at run time in a visible way: queryInterface
// would just answer kNoInterface. The byte lists below repeat each value in full to stop that at
// compile time.
constexpr Iid kIPluginBaseIid = iidOfWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
constexpr Iid kIPluginFactoryIid = iidOfWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
constexpr Iid kIPluginFactory2Iid = iidOfWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
constexpr Iid kIComponentIid = iidOfWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
constexpr Iid kIAudioProcessorIid = iidOfWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
constexpr Iid kIEditControllerIid = iidOfWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
constexpr Iid kIBStreamIid = iidOfWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
constexpr Iid kIParameterChangesIid = iidOfWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
constexpr Iid kIParamValueQueueIid = iidOfWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
constexpr Iid kIProcessContextRequirementsIid = iidOfWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
constexpr Iid kIComponentHandlerIid = iidOfWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
constexpr Iid kIUnitInfoIid = iidOfWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
constexpr Iid kIHostApplicationIid = iidOfWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
constexpr Iid kIPlugViewIid = iidOfWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
constexpr Iid kIPlugFrameIid = iidOfWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
constexpr Iid kIRunLoopIid = iidOfWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
constexpr Iid kIEventHandlerIid = iidOfWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
constexpr Iid kITimerHandlerIid = iidOfWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
constexpr Iid kIPlugViewContentScaleSupportIid = iidOfWords(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

// Written out by hand rather than computed, so it also checks iidOfWords. The last word,
// 0x00000046, must leave 0x46 in byte 15; the opposite byte order would put it in byte 12.
static_assert(kFUnknownIid == Iid{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}});
static_assert(kIPluginBaseIid == Iid{{0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25}});
static_assert(kIPluginFactoryIid == Iid{{0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F}});
static_assert(kIPluginFactory2Iid == Iid{{0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB}});
static_assert(kIComponentIid == Iid{{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}});
static_assert(kIAudioProcessorIid == Iid{{0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45, 0x3C, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE, 0xC3, 0x3D}});
static_assert(kIEditControllerIid == Iid{{0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44, 0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E}});
static_assert(kIBStreamIid == Iid{{0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E, 0x9B}});
static_assert(kIParameterChangesIid == Iid{{0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6, 0x4A, 0x56, 0xB4, 0x43, 0x84, 0xA8, 0x46, 0x6F, 0xEB, 0x9D}});
static_assert(kIParamValueQueueIid == Iid{{0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F, 0x6F, 0x98, 0xC9, 0xD3, 0x56, 0x46, 0x86, 0xF9, 0xBA}});
static_assert(kIProcessContextRequirementsIid == Iid{{0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E, 0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E, 0xF6, 0xD0}});
static_assert(kIComponentHandlerIid == Iid{{0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0, 0x45, 0xDB, 0x8E, 0x89, 0x0B, 0x0C, 0xC1, 0xE4, 0x6A, 0xC6}});
static_assert(kIHostApplicationIid == Iid{{0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49, 0x69, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6, 0x64, 0xE5}});
static_assert(kIUnitInfoIid == Iid{{0x3D, 0x4B, 0xD6, 0xB5, 0x91, 0x3A, 0x4F, 0xD2, 0xA8, 0x86, 0xE7, 0x68, 0xA5, 0xEB, 0x92, 0xC1}});
static_assert(kIPlugViewIid == Iid{{0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29}});
static_assert(kIPlugFrameIid == Iid{{0x36, 0x7F, 0xAF, 0x01, 0xAF, 0xA9, 0x46, 0x93, 0x8D, 0x4D, 0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3}});
static_assert(kIRunLoopIid == Iid{{0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A, 0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13, 0x89}});
static_assert(kIEventHandlerIid == Iid{{0x56, 0x1E, 0x65, 0xC9, 0x13, 0xA0, 0x49, 0x6F, 0x81, 0x3A, 0x2C, 0x35, 0x65, 0x4D, 0x79, 0x83}});
static_assert(kITimerHandlerIid == Iid{{0x10, 0xBD, 0xD9, 0x4F, 0x41, 0x42, 0x47, 0x74, 0x82, 0x1F, 0xAD, 0x8F, 0xEC, 0xA7, 0x2C, 0xA9}});
static_assert(kIPlugViewContentScaleSupportIid == Iid{{0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA, 0x70, 0x3F}});

// ---- Layout checks, for the ABI of the target being compiled ----

constexpr bool kLp64 = sizeof(void*) == 8;
// With other sizes excluded here, the second value of each kLp64 choice below can stand for 4-byte
// pointers.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
static_assert(sizeof(char16) == 2 && sizeof(String128) == 256 && sizeof(TUID) == 16);
// On an ABI that aligns 64-bit values to 4 bytes, ProcessSetup::sampleRate would move from offset
// 16 to 12. Such a target is refused here, before the records are checked one by one.
static_assert(sizeof(TSamples) == 8 && alignof(TSamples) == 8 && alignof(double) == 8);
static_assert(sizeof(ParamValue) == 8 && sizeof(SpeakerArrangement) == 8);

// One pointer to the vtable per interface object, and a slot per method after it.
static_assert(sizeof(FUnknown) == sizeof(void*));
// The size proves that there is a single vtable pointer and no data member. It says nothing about
// the order of the slots, which rests on the order of the declarations alone.
static_assert(sizeof(IUnitInfo) == sizeof(void*) && sizeof(IEditController) == sizeof(void*));
static_assert(sizeof(IHostApplication) == sizeof(void*));
static_assert(sizeof(IPlugView) == sizeof(void*) && sizeof(IPlugFrame) == sizeof(void*) && sizeof(IRunLoop) == sizeof(void*));
static_assert(sizeof(IEventHandler) == sizeof(void*) && sizeof(ITimerHandler) == sizeof(void*) &&
              sizeof(IPlugViewContentScaleSupport) == sizeof(void*));
static_assert(sizeof(TimerInterval) == 8 && sizeof(FileDescriptor) == 4);

static_assert(offsetof(ViewRect, left) == 0 && offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 &&
              offsetof(ViewRect, bottom) == 12);
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);

static_assert(offsetof(PFactoryInfo, vendor) == 0);
static_assert(offsetof(PFactoryInfo, url) == 64);
static_assert(offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(PFactoryInfo::kUnicode == 16);

static_assert(offsetof(PClassInfo, cid) == 0);
static_assert(offsetof(PClassInfo, cardinality) == 16);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);

// The first four offsets equal those of PClassInfo, and classFlags starts at 116, the size of that
// record.
static_assert(offsetof(PClassInfo2, cid) == 0);
static_assert(offsetof(PClassInfo2, cardinality) == 16);
static_assert(offsetof(PClassInfo2, category) == 20);
static_assert(offsetof(PClassInfo2, name) == 52);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);

static_assert(offsetof(ProcessSetup, processMode) == 0);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);

static_assert(offsetof(AudioBusBuffers, numChannels) == 0);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
// Both union members share offset 16, so the position of the buffers does not depend on the sample
// size.
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);

static_assert(offsetof(ProcessData, processMode) == 0);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12);
static_assert(offsetof(ProcessData, numOutputs) == 16);
// From here on the offsets depend on the pointer size, in steps of 8 or 4; the integers before
// them are placed alike on both.
static_assert(offsetof(ProcessData, inputs) == (kLp64 ? 24 : 20));
static_assert(offsetof(ProcessData, outputs) == (kLp64 ? 32 : 24));
static_assert(offsetof(ProcessData, inputParameterChanges) == (kLp64 ? 40 : 28));
static_assert(offsetof(ProcessData, outputParameterChanges) == (kLp64 ? 48 : 32));
static_assert(offsetof(ProcessData, inputEvents) == (kLp64 ? 56 : 36));
static_assert(offsetof(ProcessData, outputEvents) == (kLp64 ? 64 : 40));
static_assert(offsetof(ProcessData, processContext) == (kLp64 ? 72 : 44));
static_assert(sizeof(ProcessData) == (kLp64 ? 80 : 48) && alignof(ProcessData) == (kLp64 ? 8 : 4));

static_assert(offsetof(FrameRate, framesPerSecond) == 0 && offsetof(FrameRate, flags) == 4);
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
static_assert(offsetof(Chord, keyNote) == 0 && offsetof(Chord, rootNote) == 1 && offsetof(Chord, chordMask) == 2);
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);

static_assert(offsetof(ProcessContext, state) == 0);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24);
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84);
// From here the record packs small parts: 4 bytes of chord, 4 of offset and 8 of frame rate lead
// to 104. The last integer ends at 108, and the 8-byte alignment rounds the size up to 112.
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
// The same bits as absolute numbers, so a slip in a shift is caught: bit 15 is 0x8000 and the next
// named one, bit 17, is 0x20000.
static_assert(ProcessContext::kPlaying == 0x2 && ProcessContext::kCycleActive == 0x4 &&
              ProcessContext::kRecording == 0x8 && ProcessContext::kSystemTimeValid == 0x100 &&
              ProcessContext::kProjectTimeMusicValid == 0x200 && ProcessContext::kTempoValid == 0x400 &&
              ProcessContext::kBarPositionValid == 0x800 && ProcessContext::kCycleValid == 0x1000 &&
              ProcessContext::kTimeSigValid == 0x2000 && ProcessContext::kSmpteValid == 0x4000 &&
              ProcessContext::kClockValid == 0x8000 && ProcessContext::kContTimeValid == 0x20000 &&
              ProcessContext::kChordValid == 0x40000);

static_assert(offsetof(BusInfo, mediaType) == 0);
static_assert(offsetof(BusInfo, direction) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12);
// 12 bytes of integers and 256 of text; a name counted in bytes instead of two-byte units would
// end at 140.
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);

static_assert(offsetof(RoutingInfo, mediaType) == 0 && offsetof(RoutingInfo, busIndex) == 4 &&
              offsetof(RoutingInfo, channel) == 8);
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);

static_assert(offsetof(ParameterInfo, id) == 0);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(ParameterInfo::kCanAutomate == 1 && ParameterInfo::kIsReadOnly == 2 && ParameterInfo::kIsList == 8 &&
              ParameterInfo::kIsProgramChange == 0x8000 && ParameterInfo::kIsBypass == 0x10000);

static_assert(offsetof(UnitInfo, id) == 0);
static_assert(offsetof(UnitInfo, parentUnitId) == 4);
static_assert(offsetof(UnitInfo, name) == 8);
// Two ids and the text: 4 + 4 + 256 = 264. ProgramListInfo has a single id before its text, so its
// last field is at 260.
static_assert(offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);

static_assert(offsetof(ProgramListInfo, id) == 0);
static_assert(offsetof(ProgramListInfo, name) == 4);
static_assert(offsetof(ProgramListInfo, programCount) == 260);
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);

static_assert(IProcessContextRequirements::kNeedProjectTimeMusic == 4 &&
              IProcessContextRequirements::kNeedBarPositionMusic == 8 && IProcessContextRequirements::kNeedTempo == 64 &&
              IProcessContextRequirements::kNeedTimeSignature == 128 &&
              IProcessContextRequirements::kNeedTransportState == 1024);
static_assert(IComponentHandler::kParamValuesChanged == 4 && IComponentHandler::kLatencyChanged == 8);
static_assert(kStereo == 0x3);

}  // namespace vst3
