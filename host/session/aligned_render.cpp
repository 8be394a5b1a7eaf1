// SPDX-License-Identifier: MIT
#include "host/session/aligned_render.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/output/interruption.h"
#include "host/text/failure.h"

namespace host {

namespace {

// Drives a plug-in over a signal in whole blocks, after checking that its pins can carry it. Each
// pass reads a block, spreads it over the input pins, applies the changes that fall due,
// processes, drops what is still owed to latency and writes the rest. Frames processed run ahead
// of frames written, and the loop ends on the written count, which is how the tail gets flushed.
void checkPins(const PluginSession& plugin, int channels)
{
    if (!plugin.process) throw Failure(kExitBadPlugin, "the plug-in cannot process audio");
    if (plugin.inputs < 1 || plugin.outputs < 1)
        throw Failure(kExitUsage, "the plug-in has " + std::to_string(plugin.inputs) + " inputs and " +
                                      std::to_string(plugin.outputs) + " outputs: it cannot process a file");
    if (channels == 2 && (plugin.inputs < 2 || plugin.outputs < 2))
        throw Failure(kExitUsage, "the plug-in is mono: it cannot render a stereo file");
}

}  // namespace

void renderAligned(PluginSession& plugin, int channels, int64_t frames, const FrameReader& read,
                   const FrameWriter& write, const std::function<void(int64_t done)>& progress,
                   const std::vector<TimedChange>& changes)
{
    // Checked before start, so a refused plug-in is never started.
    checkPins(plugin, channels);
    plugin.start();
    int64_t latencyLeft = 0;
    const int32_t block = plugin.blockSize;
    const size_t blockFrames = static_cast<size_t>(block);
    const size_t width = static_cast<size_t>(channels);

    std::vector<std::vector<float>> inputs(static_cast<size_t>(plugin.inputs), std::vector<float>(blockFrames));
    std::vector<std::vector<float>> outputs(static_cast<size_t>(plugin.outputs), std::vector<float>(blockFrames));
    std::vector<float*> inputPointers(inputs.size()), outputPointers(outputs.size());
    // Moves only forward through the whole render, which is why the changes must be sorted by
    // frame.
    auto nextChange = changes.begin();
    int64_t processed = 0;
    std::vector<float> interleavedIn(blockFrames * width), interleavedOut(blockFrames * width);

    bool inputEnded = false;
    bool latencyKnown = false;
    int64_t written = 0;
    // With 1000 frames, blocks of 512 and a latency of 100, the passes write 412, 512 and 76
    // frames. With no frames the plug-in is started and stopped without a block.
    while (written < frames) {
        throwIfInterrupted();
        // Every block is a whole one; past the end of the input it is silence.
        const int64_t got = inputEnded ? 0 : read(interleavedIn.data(), block);
        // Once a read falls short, the reader is not called again.
        if (got < block) inputEnded = true;
        // Clears what the previous block left behind the frames just read.
        std::fill(interleavedIn.begin() + static_cast<ptrdiff_t>(got * channels), interleavedIn.end(), 0.0f);
        // Side-chain and further pins stay silent.
        for (size_t pin = 0; pin < std::min<size_t>(inputs.size(), 2); ++pin) {
            // For mono, width - 1 is 0, so both pins read the one channel.
            const size_t source = std::min(pin, width - 1);
            for (size_t frame = 0; frame < blockFrames; ++frame)
                inputs[pin][frame] = interleavedIn[frame * width + source];
        }
        // A format that takes changes inside a block gets them at their frames; for the
        // others the block goes in spans, split at the frames where changes apply.
        for (; plugin.changesAt && nextChange != changes.end() && nextChange->frame < processed + block; ++nextChange) {
            // The offset counts from the block's start: frame 700 in the block that begins at 512
            // gives 188. A frame already past is applied at 0.
            plugin.changesAt(static_cast<int32_t>(std::max<int64_t>(nextChange->frame - processed, 0)));
            nextChange->apply();
        }
        // A change at frame 100 of a 512-frame block gives spans of 100 and 412. Everything due at
        // the current frame is applied first, so the next change lies further on and a span is at
        // least one frame long. Where changesAt took the changes, the block goes in one span.
        for (int32_t done = 0; done < block;) {
            while (nextChange != changes.end() && nextChange->frame <= processed + done) (nextChange++)->apply();
            const int64_t untilChange = nextChange != changes.end() ? nextChange->frame - processed : block;
            const int32_t span = static_cast<int32_t>(std::min<int64_t>(untilChange, block)) - done;
            for (size_t pin = 0; pin < inputs.size(); ++pin) inputPointers[pin] = inputs[pin].data() + done;
            for (size_t pin = 0; pin < outputs.size(); ++pin) outputPointers[pin] = outputs[pin].data() + done;
            plugin.process(inputPointers.data(), outputPointers.data(), span);
            done += span;
        }
        processed += block;
        // Read after the first block: some plug-ins settle their latency only then.
        if (!latencyKnown) {
            latencyLeft = std::max<int32_t>(plugin.latency(), 0);
            latencyKnown = true;
        }

        // A latency longer than a block is used up over several: 1200 frames with blocks of 512
        // skip 512, 512 and 176.
        const size_t skipped = static_cast<size_t>(std::min<int64_t>(latencyLeft, block));
        latencyLeft -= static_cast<int64_t>(skipped);
        const size_t count = static_cast<size_t>(std::min<int64_t>(block - static_cast<int64_t>(skipped), frames - written));
        for (size_t k = 0; k < count; ++k) {
            const size_t frame = skipped + k;
            if (channels == 2) {
                interleavedOut[2 * k] = outputs[0][frame];
                interleavedOut[2 * k + 1] = outputs[1][frame];
            } else {
                // The mean, not the sum, keeps the level when both outputs carry the same signal.
                interleavedOut[k] = outputs.size() >= 2 ? 0.5f * (outputs[0][frame] + outputs[1][frame]) : outputs[0][frame];
            }
        }
        if (count > 0) write(interleavedOut.data(), static_cast<int64_t>(count));
        written += static_cast<int64_t>(count);
        progress(written);
    }
    plugin.stop();
}

}  // namespace host
