// SPDX-License-Identifier: MIT
// What an editor shows of the running audio: the musical position and the meters' cells
// after the last block. While an editor watches, the audio thread writes each field once
// per block, at its end, and the editor's thread reads them without a lock; with none, a
// block costs no more than the test of watchers. Each field is whole on its own; a reader
// may see one block's position beside the next block's meters, which no picture can tell.
#pragma once

#include <atomic>
#include <cstdint>

namespace rad {

constexpr int32_t kMaxPublishedMeters = 2;

struct PublishedPlayback {
    // How many editors show the playback now: raised and lowered by their threads, read by
    // the audio thread.
    std::atomic<int32_t> watchers{0};
    // In quarter notes, where the effect's clock stands after the block. Written by the
    // audio thread, read by the editor's.
    std::atomic<double> position{0.0};
    // The cells of the plug-in's meters, in the order of Plugin::meters. Written by the
    // audio thread (and by the constructor, before any other thread sees them), read by
    // the editor's.
    std::atomic<float> meterCells[kMaxPublishedMeters] = {};
};

}  // namespace rad
