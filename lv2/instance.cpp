// SPDX-License-Identifier: MIT
#include "lv2/instance.h"

#include <bit>

#include <lv2/atom/atom.h>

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
      controlBits(static_cast<size_t>(plugin->numParameters())),
      spanInputs(static_cast<size_t>(plugin->numInputs), nullptr),
      spanOutputs(static_cast<size_t>(plugin->numOutputs), nullptr)
{
    plugin->sampleRate.store(rate);
    plugin->prepared.store(false);
    // The hooks keep this address, so an Instance must stay where it was built for as long as its
    // plug-in may call them.
    plugin->hostHooks = rad::HostHooks{this, readTransport, nullptr, nullptr};
    // A port that still holds its default in the first run therefore sets nothing, and a state
    // restored before that run survives.
    for (size_t i = 0; i < controlBits.size(); ++i) controlBits[i] = std::bit_cast<uint32_t>(plugin->params[i].defaultValue);
}

void Instance::run(uint32_t frames)
{
    applyControls();
    uint32_t done = 0;
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(ports[layout.control]);
    // The port may be unconnected, and without a map atomSequence is 0 and must match nothing. The
    // size test keeps the subtraction below from wrapping.
    if (mapped && sequence != nullptr && sequence->atom.type == atomSequence &&
        sequence->atom.size >= sizeof(LV2_Atom_Sequence_Body)) {
        forEachWholeRecord<LV2_Atom_Event>(
            &sequence->body + 1, sequence->atom.size - sizeof(LV2_Atom_Sequence_Body), [&](const LV2_Atom_Event& event) {
                if (!Transport::isPosition(urids, &event.body)) return;
                const int64_t at = event.time.frames;
                // Spans never run backwards or past the block. With 256 frames and events at 100,
                // 40 and 300, the spans are 0 to 100, an empty one, then 100 to 256, and the
                // closing span is empty.
                const uint32_t split = at <= static_cast<int64_t>(done) ? done
                                       : at >= static_cast<int64_t>(frames) ? frames
                                                                            : static_cast<uint32_t>(at);
                processSpan(done, split - done);
                done = split;
                transport.apply(urids, &event.body);
            });
    }
    processSpan(done, frames - done);
    if (auto* latency = static_cast<float*>(ports[layout.latency])) *latency = static_cast<float>(plugin->latencySamples);
}

// Hosts hold their port values in every block; only a changed value is stored, as VST 2.x
// hosts send only changes, so that a value set another way (a restored state) stays
// until the host moves the control.
void Instance::applyControls()
{
    for (size_t i = 0; i < controlBits.size(); ++i) {
        const auto* value = static_cast<const float*>(ports[layout.firstParameter + i]);
        if (value == nullptr) continue;
        const float plain = *value;
        const auto bits = std::bit_cast<uint32_t>(plain);
        // Comparing bits lets a held NaN equal itself, so it is passed on once and not in every
        // block.
        if (bits == controlBits[i]) continue;
        controlBits[i] = bits;
        plugin->setParameterPlain(static_cast<int32_t>(i), plain);
    }
}

void Instance::processSpan(uint32_t start, uint32_t count)
{
    // Events at the same frame, or a run of 0 frames, give empty spans that the plug-in must not
    // see.
    if (count == 0) return;
    for (size_t c = 0; c < spanInputs.size(); ++c) {
        auto* buffer = static_cast<float*>(ports[layout.firstAudioInput + c]);
        // An unconnected port stays null; adding start to it would hide that from the plug-in.
        spanInputs[c] = buffer == nullptr ? nullptr : buffer + start;
    }
    for (size_t c = 0; c < spanOutputs.size(); ++c) {
        auto* buffer = static_cast<float*>(ports[layout.firstAudioOutput + c]);
        spanOutputs[c] = buffer == nullptr ? nullptr : buffer + start;
    }
    plugin->processBlock(spanInputs.data(), spanOutputs.data(), static_cast<int32_t>(count));
    transport.advance(static_cast<int32_t>(count), plugin->sampleRate.load());
}

}  // namespace lv2
