// SPDX-License-Identifier: MIT
#include "lv2/instance.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <lv2/atom/atom.h>

#include "framework/period_position.h"
#include "lv2/whole_records.h"

namespace lv2 {
namespace {

// Runs the plug-in for the host, one block per run() call. Changed control values go to the
// parameters first. The atom sequence is then walked, and at each position event the frames before
// it are processed and only then is the event applied, so transport holds the state for a span's
// first frame while that span is processed. processSpan points the plug-in at the right part of
// the port buffers and afterwards moves the transport on. This function is the hook through which
// the plug-in reads that transport; the constructor installs it with the instance as its host
// pointer.
void readTransport(void* host, rad::ProcessContext& context)
{
    static_cast<const Instance*>(host)->transport.fill(context);
}

// Without a map the result is 0, which LV2 reserves for no URID.
LV2_URID uridOf(const LV2_URID_Map* map, const char* uri) { return map == nullptr ? 0 : map->map(map->handle, uri); }

uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

Instance::Instance(std::unique_ptr<rad::Plugin> effect, double rate, const LV2_URID_Map* map)
    : plugin(std::move(effect)),
      layout(PortLayout::of(*plugin)),
      mapped(map != nullptr),
      urids(map == nullptr ? TransportUrids{} : TransportUrids::map(*map)),
      atomChunk(uridOf(map, LV2_ATOM__Chunk)),
      atomSequence(uridOf(map, LV2_ATOM__Sequence)),
      chunkKey(uridOf(map, kChunkKeyUri)),
      ports(layout.count, nullptr),
      controlsSeen((static_cast<size_t>(plugin->numParameters()) + 3) & ~size_t{3}),
      controlValues(controlsSeen.size()),
      blockAudio(static_cast<size_t>(plugin->numInputs + plugin->numOutputs), nullptr),
      spanAudio(blockAudio.size(), nullptr)
{
    plugin->sampleRate.store(rate);
    plugin->prepared.store(false);
    plugin->hostHooks = rad::HostHooks{this, readTransport, nullptr, nullptr};
    for (size_t i = 0; i < controlsSeen.size(); ++i) {
        controlsSeen[i] = i < plugin->params.size() ? plugin->params[i].defaultValue : 0.0f;
        controlValues[i] = &controlsSeen[i];
    }
    adjacentControls = static_cast<size_t>(std::max(plugin->numParameters() - 1, 0));
    controlSpan = controlsSeen.data();
    for (const rad::GainMeter& meter : plugin->meters) meterReadings.emplace_back(meter);
}

Instance::~Instance()
{
    if (watchingPlayback) plugin->playback.watchers.fetch_sub(1, std::memory_order_relaxed);
}

void Instance::connect(uint32_t port, void* data)
{
    if (port >= ports.size()) return;
    ports[port] = data;
    if (port == layout.position && watchingPlayback != (data != nullptr)) {
        watchingPlayback = data != nullptr;
        plugin->playback.watchers.fetch_add(watchingPlayback ? 1 : -1, std::memory_order_relaxed);
    }
    const uint32_t audio = port - layout.firstAudioInput;
    if (audio < blockAudio.size()) blockAudio[audio] = static_cast<float*>(data);
    const uint32_t parameter = port - layout.firstParameter;
    if (parameter < static_cast<uint32_t>(plugin->numParameters())) {
        connectControl(parameter, data != nullptr ? static_cast<const float*>(data) : &controlsSeen[parameter]);
    }
}

// Hosts may connect every port before every block: only the two neighbours of the port
// are looked at.
void Instance::connectControl(size_t parameter, const float* value)
{
    const size_t count = static_cast<size_t>(plugin->numParameters());
    const auto adjacent = [this](size_t first) { return controlValues[first] + 1 == controlValues[first + 1]; };
    if (parameter > 0) adjacentControls -= adjacent(parameter - 1);
    if (parameter + 1 < count) adjacentControls -= adjacent(parameter);
    controlValues[parameter] = value;
    if (parameter > 0) adjacentControls += adjacent(parameter - 1);
    if (parameter + 1 < count) adjacentControls += adjacent(parameter);
    controlSpan = adjacentControls + 1 == count ? controlValues[0] : nullptr;
}

// A span from the block's start takes the buffers as connected.
[[gnu::always_inline]] inline void Instance::processSpan(uint32_t start, uint32_t count)
{
    if (count == 0) return;
    float** audio = blockAudio.data();
    if (start != 0) {
        for (size_t c = 0; c < blockAudio.size(); ++c) spanAudio[c] = blockAudio[c] == nullptr ? nullptr : blockAudio[c] + start;
        audio = spanAudio.data();
    }
    plugin->processBlock(audio, audio + plugin->numInputs, static_cast<int32_t>(count));
    transport.advance(static_cast<int32_t>(count), plugin->sampleRate.load(std::memory_order_relaxed));
}

void Instance::run(uint32_t frames)
{
    applyControls();
    uint32_t done = 0;
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(ports[layout.control]);
    if (mapped && sequence != nullptr && sequence->atom.type == atomSequence &&
        sequence->atom.size >= sizeof(LV2_Atom_Sequence_Body)) {
        forEachWholeRecord<LV2_Atom_Event>(
            &sequence->body + 1, sequence->atom.size - sizeof(LV2_Atom_Sequence_Body), [&](const LV2_Atom_Event& event) {
                if (!Transport::isPosition(urids, &event.body)) return;
                const int64_t at = event.time.frames;
                const uint32_t split = at <= static_cast<int64_t>(done) ? done
                                       : at >= static_cast<int64_t>(frames) ? frames
                                                                            : static_cast<uint32_t>(at);
                processSpan(done, split - done);
                done = split;
                transport.applyPosition(urids, *reinterpret_cast<const LV2_Atom_Object*>(&event.body));
            });
    }
    processSpan(done, frames - done);
    writeOutputs();
}

// Hosts hold their port values in every block; only a changed value is stored, as VST 2.x
// hosts send only changes, so that a value set another way (a restored state) stays
// until the host moves the control. One pass over every port finds whether any moved.
void Instance::applyControls()
{
    // Four floats in two 64-bit lanes, which take one OR fewer to test.
    static_assert(std::endian::native == std::endian::little, "a lane holds its first float in its low half");
    using FourValues = uint64_t __attribute__((vector_size(16)));
    const auto fourAt = [](const float* values) {
        FourValues bits;
        std::memcpy(&bits, values, sizeof bits);
        return bits;
    };
    const size_t count = layout.latency - layout.firstParameter;
    const float* seen = controlsSeen.data();
    FourValues differing = {0, 0};
    if (controlSpan != nullptr && count >= 4) {
        // Four at a time, the last four overlapping those before them: no float beyond
        // the host's array is read.
        const float* const last = controlSpan + count - 4;
        differing = fourAt(last) ^ fourAt(seen + count - 4);
        for (const float* value = controlSpan; value < last; value += 4, seen += 4) differing |= fourAt(value) ^ fourAt(seen);
    } else {
        // Four at a time in a vector (the ports are padded to a multiple of four): the
        // values gathered into its lanes.
        const float* const* values = controlValues.data();
        for (size_t i = 0; i < controlsSeen.size(); i += 4) {
            const FourValues now = {uint64_t{bitsOf(*values[i + 1])} << 32 | bitsOf(*values[i]),
                                   uint64_t{bitsOf(*values[i + 3])} << 32 | bitsOf(*values[i + 2])};
            differing |= now ^ fourAt(seen + i);
        }
    }
    if ((differing[0] | differing[1]) != 0) takeChangedControls();
}

// Apart, so that the comparison above saves no registers for the calls made here.
[[gnu::noinline]] void Instance::takeChangedControls()
{
    for (size_t i = 0; i < static_cast<size_t>(plugin->numParameters()); ++i) {
        const float plain = *controlValues[i];
        if (bitsOf(plain) == bitsOf(controlsSeen[i])) continue;
        controlsSeen[i] = plain;
        plugin->setParameterPlain(static_cast<int32_t>(i), plain);
    }
}

void Instance::writeOutputs()
{
    if (auto* latency = static_cast<float*>(ports[layout.latency])) *latency = static_cast<float>(plugin->latencySamples);
    void* const* meterPorts = ports.data() + layout.firstMeter;
    for (rad::GainMeterReading& reading : meterReadings) {
        reading.update();
        if (auto* port = static_cast<float*>(*meterPorts++)) *port = reading.decibels();
    }
    if (auto* port = static_cast<float*>(ports[layout.position])) {
        *port = static_cast<float>(rad::publishedPeriodPosition(*plugin));
    }
}

}  // namespace lv2
