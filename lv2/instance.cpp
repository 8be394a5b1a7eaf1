// SPDX-License-Identifier: MIT
#include "lv2/instance.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <lv2/atom/atom.h>

#include "lv2/whole_records.h"

namespace lv2 {
namespace {

void readTransport(void* host, rad::ProcessContext& context)
{
    static_cast<const Instance*>(host)->transport.fill(context);
}

LV2_URID uridOf(const LV2_URID_Map* map, const char* uri) { return map == nullptr ? 0 : map->map(map->handle, uri); }

uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// A meter's reading in dB of a cell's value, within the meter's range (a NaN reads as its
// top, an empty cell as its bottom or, as a reduction, its top; no reading is -0).
float decibelsOf(const Instance::MeterReading& meter, float cell)
{
    const float decibels = meter.decibelsPerNeper * std::log(cell * meter.reciprocalUnity);
    if (!(decibels <= meter.maximumDb)) return meter.maximumDb;
    return decibels > meter.minimumDb ? decibels : meter.minimumDb;
}

Instance::MeterReading readingOf(const rad::GainMeter& meter)
{
    const float decibelsPerNeper = 20.0f / std::log(10.0f);
    Instance::MeterReading reading = {meter.cell,       meter.asReduction ? -decibelsPerNeper : decibelsPerNeper,
                                      1.0f / meter.unity, meter.minimumDb, meter.maximumDb, meter.unity, 0.0f};
    reading.decibels = decibelsOf(reading, meter.unity);
    return reading;
}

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
      controlsSeen(static_cast<size_t>(plugin->numParameters())),
      controlValues(controlsSeen.size()),
      blockAudio(static_cast<size_t>(plugin->numInputs + plugin->numOutputs), nullptr),
      spanAudio(blockAudio.size(), nullptr)
{
    plugin->sampleRate.store(rate);
    plugin->prepared.store(false);
    plugin->hostHooks = rad::HostHooks{this, readTransport, nullptr, nullptr};
    for (size_t i = 0; i < controlsSeen.size(); ++i) {
        controlsSeen[i] = plugin->params[i].defaultValue;
        controlValues[i] = &controlsSeen[i];
    }
    for (const rad::GainMeter& meter : plugin->meters) meterReadings.push_back(readingOf(meter));
}

void Instance::connect(uint32_t port, void* data)
{
    if (port >= ports.size()) return;
    ports[port] = data;
    const uint32_t audio = port - layout.firstAudioInput;
    if (audio < blockAudio.size()) blockAudio[audio] = static_cast<float*>(data);
    const uint32_t parameter = port - layout.firstParameter;
    if (parameter < controlValues.size()) {
        controlValues[parameter] = data != nullptr ? static_cast<const float*>(data) : &controlsSeen[parameter];
    }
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
                transport.apply(urids, &event.body);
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
    const size_t count = controlsSeen.size();
    const float* const* values = controlValues.data();
    const float* seen = controlsSeen.data();
    // Four at a time in a vector: the values gathered into its lanes, compared with those
    // seen in one instruction.
    using FourBits = uint32_t __attribute__((vector_size(16)));
    FourBits differing = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const FourBits now = {bitsOf(*values[i]), bitsOf(*values[i + 1]), bitsOf(*values[i + 2]), bitsOf(*values[i + 3])};
        FourBits before;
        std::memcpy(&before, seen + i, sizeof before);
        differing |= now ^ before;
    }
    uint32_t differences = differing[0] | differing[1] | differing[2] | differing[3];
    for (; i < count; ++i) differences |= bitsOf(*values[i]) ^ bitsOf(seen[i]);
    if (differences == 0) return;
    for (size_t k = 0; k < count; ++k) {
        const float plain = *values[k];
        if (bitsOf(plain) == bitsOf(controlsSeen[k])) continue;
        controlsSeen[k] = plain;
        plugin->setParameterPlain(static_cast<int32_t>(k), plain);
    }
}

// A span from the block's start takes the buffers as connected.
void Instance::processSpan(uint32_t start, uint32_t count)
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

// A meter's reading is worked out anew only when its cell has changed.
void Instance::writeOutputs()
{
    if (auto* latency = static_cast<float*>(ports[layout.latency])) *latency = static_cast<float>(plugin->latencySamples);
    for (size_t m = 0; m < meterReadings.size(); ++m) {
        MeterReading& reading = meterReadings[m];
        const float cell = *reading.cell;
        if (bitsOf(cell) != bitsOf(reading.cellSeen)) {
            reading.cellSeen = cell;
            reading.decibels = decibelsOf(reading, cell);
        }
        if (auto* port = static_cast<float*>(ports[layout.firstMeter + m])) *port = reading.decibels;
    }
}

}  // namespace lv2
