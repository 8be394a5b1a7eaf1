// SPDX-License-Identifier: MIT
// The base class of every effect on the framework: everything that is not signal
// processing. An effect derives from it, fills the descriptor fields and registers its
// parameters in its constructor, and overrides prepare, reset and process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/chunk_buffers.h"
#include "framework/gain_meter.h"
#include "framework/host_hooks.h"
#include "framework/midi_event.h"
#include "framework/param_info.h"
#include "framework/period_curve.h"
#include "framework/process_context.h"
#include "framework/published_playback.h"

namespace rad {

struct Program {
    std::string name;
    std::vector<float> values;  // plain values in parameter index order
};

using ParamCell = std::atomic<float>;
static_assert(ParamCell::is_always_lock_free);
static_assert(std::atomic<double>::is_always_lock_free);

class Plugin {
public:
    Plugin() = default;
    virtual ~Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual void prepare(double rate, int32_t blockSize);
    virtual void reset();
    virtual void process(ProcessContext& context) = 0;
    virtual void parameterChanged(int32_t index, float plain);
    virtual void saveExtraState(std::vector<uint8_t>& extra);
    virtual void loadExtraState(const uint8_t* data, uint32_t size);
    virtual bool formatParameterValue(int32_t index, std::string& text, float plain);
    // The curve that an editor draws, for an effect whose gain follows one.
    virtual const PeriodCurve* periodCurve() const { return nullptr; }

    // Parameters and programs.
    int32_t addParameter(const ParamInfo& info);
    int32_t numParameters() const { return static_cast<int32_t>(params.size()); }
    bool isParameterIndex(int32_t index) const { return index >= 0 && index < numParameters(); }
    bool isProgramIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < programs.size(); }
    void setParameterNormalized(int32_t index, float value);
    float getParameterNormalized(int32_t index) const;
    void setParameterPlain(int32_t index, float plain);
    float getParameterPlain(int32_t index) const;
    std::string parameterDisplayText(int32_t index);
    // The text shown for a plain value of the parameter, whatever its current value.
    std::string displayTextOf(int32_t index, float plain);
    bool setParameterFromText(int32_t index, const char* text);
    void setProgram(int32_t index);
    uint8_t activeLockBits() const;
    bool isLocked(int32_t index, uint8_t lockBits) const;

    // Block driver: one host audio callback, and the host switching the plug-in on.
    void processBlock(float** inputs, float** outputs, int32_t numFrames);
    void resume();

    // Saved state.
    const std::vector<uint8_t>& getChunk();
    bool setChunk(const void* data, size_t size);

    // Vendor requests: the tools' 'MPcs' and the MPE settings' 'MPEs'.
    int32_t toolRequest(int32_t type, void* ptr);
    int32_t mpeRequest(int32_t type, void* ptr);

    // MIDI queues.
    // From the adapter between blocks; false when the input queue is full. A negative
    // offset counts as 0.
    bool queueMidiInput(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);
    void prepareMidiInput(int32_t numFrames);
    void flushMidiOutput();
    // For the effect during process; false when the output queue is full.
    bool queueMidiOutput(const MidiEvent& event);

    // Set by the adapter when it creates the plug-in, before any other thread sees it.
    HostHooks hostHooks;
    // The descriptor, from here to paramLockGroups: filled by the constructor and fixed
    // after it, so any thread reads it.
    const char* name = "";
    const char* vendor = "";
    uint32_t uniqueId = 0;
    int32_t version = 0;
    bool isInstrument = false;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;
    bool receivesMidi = false;
    bool sendsMidi = false;
    int32_t latencySamples = 0;
    int32_t tailSamples = 0;
    // Whether process writes every frame of every output it is given: the block driver then
    // does not clear them first.
    bool writesEveryOutputFrame = false;
    // Of the parameter table and the programs, only the value cells change after the
    // constructor: a cell is written by whichever thread sets a parameter and read by the
    // audio thread.
    std::vector<ParamInfo> params;
    std::vector<std::unique_ptr<ParamCell>> paramValues;
    std::vector<Program> programs;
    int32_t lockParam1 = -1;
    int32_t mpeEnabledParam = -1;
    int32_t mpeZoneParam = -1;
    int32_t mpeMemberChannelsParam = -1;
    int32_t mpePitchBendRangeParam = -1;
    int32_t lockParam2 = -1;
    std::vector<uint8_t> paramLockGroups;
    // The levels that hosts may show, fixed like the descriptor; their cells are the
    // effect's own.
    std::vector<GainMeter> meters;
    // Written by the audio thread at the end of every block, read by an editor's thread.
    PublishedPlayback playback;
    // Written by the thread of the host's program requests: the dispatcher's for VST 2.x;
    // for VST 3 the audio thread's and the UI thread's in the processor (programs come in
    // process, and are taken on the controller's call too), the UI thread's in the
    // controller. Read by the threads that name the program.
    std::atomic<int32_t> currentProgram{0};
    // The audio setup: written by the dispatcher's thread (and maxBlockSize raised, prepared
    // set by the audio thread), read by the audio thread at the start of every block. A
    // host may change them while blocks run; each is handed over whole.
    std::atomic<double> sampleRate{44100.0};
    std::atomic<int32_t> maxBlockSize{128};
    std::atomic<bool> prepared{false};
    std::atomic<bool> resetPending{false};
    // Any thread that saves state: the buffers guard themselves.
    ChunkBuffers chunkBuffers;
    // The thread of the tools' describe request only.
    std::string descriptorText;

    // The MIDI queues. The input queue is written by the adapter between blocks and read by
    // the audio thread during one; the output queue belongs to the audio thread, which
    // hands it to the host at the block's end.
    MidiEvent midiInput[kMaxMidiEvents] = {};
    int32_t midiInputCount = 0;
    // Room for the merge sort of the input queue (audio thread only).
    MidiEvent midiSortScratch[kMaxMidiEvents] = {};
    MidiEvent midiOutput[kMaxMidiEvents] = {};
    int32_t midiOutputCount = 0;

private:
    void storeNormalized(int32_t index, float value);
};

// The length of the saved-state chunk that begins with bytes, as far as its first
// `available` bytes tell: the whole length once they hold every length field in it, else a
// length beyond available (the bytes needed to tell more); 0 when they begin no chunk.
// For readers of streams that hold more than the chunk, or hand it out in pieces.
uint64_t chunkLengthNeeded(const uint8_t* bytes, size_t available);

// The effect that this library is built around, made anew: the one place where an adapter
// or tool gets its plug-in. The effect defines it.
std::unique_ptr<Plugin> createPlugin();

}  // namespace rad
