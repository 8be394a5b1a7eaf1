// SPDX-License-Identifier: MIT
#include "host/session/buffered_frames.h"

#include <algorithm>
#include <utility>

namespace host {

// Decouples the size of the caller's reads and writes from the size of the pieces passed to the
// source and the sink. The reader refills its buffer only when all of it has been handed out; the
// writer empties its own when full. The caller must flush the writer after the last write, since
// nothing else passes on a partly filled buffer.
BufferedReader::BufferedReader(FrameReader from, int channelCount)
    : source(std::move(from)), channels(static_cast<size_t>(channelCount)), buffer(kBufferedFrames * channels)
{
}

int64_t BufferedReader::read(float* interleaved, int64_t frames)
{
    int64_t done = 0;
    // One request may span several refills, so it comes back short only at the end of the input.
    while (done < frames) {
        if (taken == held) {
            if (ended) break;
            held = source(buffer.data(), kBufferedFrames);
            taken = 0;
            // A short piece marks the end, so the source is not asked again.
            ended = held < kBufferedFrames;
            if (held == 0) break;
        }
        const int64_t count = std::min(frames - done, held - taken);
        std::copy_n(buffer.data() + static_cast<size_t>(taken) * channels, static_cast<size_t>(count) * channels,
                    interleaved + static_cast<size_t>(done) * channels);
        taken += count;
        done += count;
    }
    return done;
}

BufferedWriter::BufferedWriter(FrameWriter to, int channelCount)
    : sink(std::move(to)), channels(static_cast<size_t>(channelCount)), buffer(kBufferedFrames * channels)
{
}

void BufferedWriter::write(const float* interleaved, int64_t frames)
{
    while (frames > 0) {
        const int64_t count = std::min(frames, kBufferedFrames - held);
        std::copy_n(interleaved, static_cast<size_t>(count) * channels, buffer.data() + static_cast<size_t>(held) * channels);
        held += count;
        interleaved += static_cast<size_t>(count) * channels;
        frames -= count;
        if (held == kBufferedFrames) flush();
    }
}

void BufferedWriter::flush()
{
    if (held == 0) return;
    // The count is reset before the sink runs, so a sink that throws does not get the same frames
    // again at the next flush.
    sink(buffer.data(), std::exchange(held, 0));
}

}  // namespace host
