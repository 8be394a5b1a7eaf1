// SPDX-License-Identifier: MIT
// Reads and writes of interleaved frames gathered into pieces of kBufferedFrames, whatever
// the processing block: a render in small blocks makes few system calls.
#pragma once

#include <cstdint>
#include <vector>

#include "host/session/aligned_render.h"

namespace host {

constexpr int64_t kBufferedFrames = 1 << 16;

// Reads ahead from the source, which answers as a FrameReader does.
class BufferedReader {
public:
    BufferedReader(FrameReader source, int channels);
    // As a FrameReader: fewer frames than asked for means the input has ended.
    int64_t read(float* interleaved, int64_t frames);

private:
    FrameReader source;
    size_t channels;
    std::vector<float> buffer;
    int64_t held = 0;  // frames in the buffer
    int64_t taken = 0;  // of those, frames handed out
    bool ended = false;
};

// Holds frames until a piece is full; flush hands on the rest. What is not flushed is lost.
class BufferedWriter {
public:
    BufferedWriter(FrameWriter sink, int channels);
    void write(const float* interleaved, int64_t frames);
    void flush();

private:
    FrameWriter sink;
    size_t channels;
    std::vector<float> buffer;
    int64_t held = 0;
};

}  // namespace host
