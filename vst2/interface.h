// SPDX-License-Identifier: MIT
// The records, opcodes and constants of the VST 2.x binary interface that this plug-in
// speaks, declared here from the published layout. Every size and offset is checked
// below for the target being built (LP64 on AArch64 and x86_64, ILP32 on 32-bit ARM).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/four_char_code.h"

namespace vst2 {

// Fixes the binary contract between host and plug-in: the records they exchange by raw pointer and
// the numbers that name their requests. The host calls the plug-in through the function pointers
// in AEffect, and the plug-in calls the host through HostCallback, which has the same shape as the
// dispatcher: an opcode that decides how index, value, ptr and opt are read. Since the other side
// is compiled separately, field order, widths and values cannot change here alone. The assertions
// at the end stop the build when a field moves.
struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                    intptr_t value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                             int32_t sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   int32_t sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

using rad::fourCharCode;

constexpr int32_t kEffectMagic = fourCharCode("VstP");
// Pins the order of the packed characters: 'V' is 0x56 and takes the highest byte.
static_assert(kEffectMagic == 0x56737450);

// Handed to the host by VSTPluginMain and valid until effClose. Pointers and intptr_t fields widen
// on LP64, so offsets after magic differ between the two ABIs.
struct AEffect {
    int32_t magic;
    // On LP64 four bytes of padding follow magic, as a pointer must start at a multiple of 8;
    // ILP32 has no gap.
    DispatcherProc dispatcher;
    ProcessProc process;
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Belongs to the plug-in side: it holds the rad::Plugin address that pluginOf casts back from
    // void*, so both ends must use that exact type.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    // Pads the record to its full size: 136 + 56 is 192 on LP64, 88 + 56 is 144 on ILP32.
    char future[56];
};

// Single bits to be joined with |: an instrument here reports 16 + 32 + 256, which is 304.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// Eight doubles come before six 32-bit integers, 64 + 24 bytes, so there is no padding and the
// size is 88 on both ABIs.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// The low four bits report state, bits 8 to 15 validity. The validity bits serve twice: joined as
// the mask of wanted fields in an audioMasterGetTime request, and in the flags of the answer. The
// mask used here, bits 9 to 13, is 0x3E00.
enum TimeInfoFlags : int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

enum EventTypes : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The common form of an event. type is read first, and it decides which record the pointer is cast
// to.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Shares its first four fields with VstEvent and has the same size, so a pointer to one can stand
// in a list of the other.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// Hosts allocate as many event slots as they send; the published record declares two.
struct VstEvents {
    // The true length of events and the bound for a loop over it, not the declared 2.
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

// Holds no pointers, so one layout serves both ABIs. The host supplies the memory, and
// getPinProperties clears it before filling it.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

enum PinFlags : int32_t {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    // Decides which step fields count: with kVstParameterUsesFloatStep the three floats do, and
    // the integer limits stay 0.
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

enum ParameterFlags : int32_t {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 2,
    kVstParameterUsesFloatStep = 4,
    kVstParameterUsesIntStep = 8,
    kVstParameterSupportsDisplayIndex = 16,
    kVstParameterSupportsDisplayCategory = 32,
    kVstParameterCanRamp = 64,
};

// The numbers belong to the interface, so the gap from 1 to 7 must stay.
enum HostOpcodes : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
};

// Runs without gaps from 0 to 79. vstDispatcher uses effClose and effGetNumMidiOutputChannels as
// its lower and upper bounds, so an opcode added past the end is refused until that upper bound
// moves too. Many of the opcodes have no case and are answered with 0.
enum DispatcherOpcodes : int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

enum PlugCategory : int32_t {
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

enum ProcessPrecision : int32_t {
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Lengths count characters without the NUL: copyText writes up to 25 bytes for a limit of 24.
constexpr int32_t kVstMaxProgNameLen = 24;
constexpr int32_t kVstMaxEffectNameLen = 32;
constexpr int32_t kVstMaxVendorStrLen = 64;
constexpr int32_t kVstMaxProductStrLen = 64;

// ---- Layout checks, for the ABI of the target being compiled ----

constexpr bool kLp64 = sizeof(void*) == 8;
// kLp64 knows two cases; this keeps any other pointer size from silently taking the ILP32 numbers.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
// Hosts return addresses through intptr_t, as with the time record, so it must hold a pointer.
static_assert(sizeof(intptr_t) == sizeof(void*));
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == (kLp64 ? 8 : 4));
static_assert(offsetof(AEffect, process) == (kLp64 ? 16 : 8));
static_assert(offsetof(AEffect, setParameter) == (kLp64 ? 24 : 12));
static_assert(offsetof(AEffect, getParameter) == (kLp64 ? 32 : 16));
static_assert(offsetof(AEffect, numPrograms) == (kLp64 ? 40 : 20));
static_assert(offsetof(AEffect, numParams) == (kLp64 ? 44 : 24));
static_assert(offsetof(AEffect, numInputs) == (kLp64 ? 48 : 28));
static_assert(offsetof(AEffect, numOutputs) == (kLp64 ? 52 : 32));
static_assert(offsetof(AEffect, flags) == (kLp64 ? 56 : 36));
// flags ends at 60 on LP64, and the 8-byte field moves up to 64; on ILP32 it follows directly at
// 40.
static_assert(offsetof(AEffect, resvd1) == (kLp64 ? 64 : 40));
static_assert(offsetof(AEffect, resvd2) == (kLp64 ? 72 : 44));
static_assert(offsetof(AEffect, initialDelay) == (kLp64 ? 80 : 48));
static_assert(offsetof(AEffect, realQualities) == (kLp64 ? 84 : 52));
static_assert(offsetof(AEffect, offQualities) == (kLp64 ? 88 : 56));
static_assert(offsetof(AEffect, ioRatio) == (kLp64 ? 92 : 60));
static_assert(offsetof(AEffect, object) == (kLp64 ? 96 : 64));
static_assert(offsetof(AEffect, user) == (kLp64 ? 104 : 68));
static_assert(offsetof(AEffect, uniqueID) == (kLp64 ? 112 : 72));
static_assert(offsetof(AEffect, version) == (kLp64 ? 116 : 76));
static_assert(offsetof(AEffect, processReplacing) == (kLp64 ? 120 : 80));
static_assert(offsetof(AEffect, processDoubleReplacing) == (kLp64 ? 128 : 84));
static_assert(offsetof(AEffect, future) == (kLp64 ? 136 : 88));
static_assert(sizeof(AEffect) == (kLp64 ? 192 : 144));

static_assert(offsetof(VstTimeInfo, samplePos) == 0);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstTimeInfo) == 88);

static_assert(offsetof(VstEvent, type) == 0);
static_assert(offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16);
static_assert(sizeof(VstEvent) == 32);

static_assert(offsetof(VstMidiEvent, type) == 0);
static_assert(offsetof(VstMidiEvent, byteSize) == 4);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
// midiData falls 8 bytes into VstEvent's data array, behind noteLength and noteOffset.
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);
static_assert(sizeof(VstMidiEvent) == 32);

static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == (kLp64 ? 8 : 4));
static_assert(offsetof(VstEvents, events) == (kLp64 ? 16 : 8));
static_assert(sizeof(VstEvents) == (kLp64 ? 32 : 16));

static_assert(offsetof(VstPinProperties, label) == 0);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);
static_assert(sizeof(VstPinProperties) == 128);

static_assert(offsetof(VstParameterProperties, stepFloat) == 0);
static_assert(offsetof(VstParameterProperties, smallStepFloat) == 4);
static_assert(offsetof(VstParameterProperties, largeStepFloat) == 8);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, maxInteger) == 84);
static_assert(offsetof(VstParameterProperties, stepInteger) == 88);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
// The four 16-bit fields from here fill bytes 104 to 111, which leaves no gap before
// categoryLabel.
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 108);
static_assert(offsetof(VstParameterProperties, reserved) == 110);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);
// 136 + 16 bytes of future; the sum is a multiple of 4, so no tail padding is added on either ABI.
static_assert(sizeof(VstParameterProperties) == 152);

}  // namespace vst2
