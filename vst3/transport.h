// SPDX-License-Identifier: MIT
// The host's transport in process: the context describes the block's first frame, and the
// block is rendered in spans split at parameter changes.
#pragma once

#include <cstdint>

#include "framework/process_context.h"
#include "vst3/interface.h"

namespace vst3 {

// The transport of the block in process, as the host's context gave it for the block's
// first frame. Audio thread only.
struct BlockTransport {
    bool known = false;
    uint32_t state = 0;
    double tempo = 0.0;
    double quarterNotes = 0.0;
    double barStart = 0.0;
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    int32_t numerator = 0;
    int32_t denominator = 0;
    int64_t frame = 0;
    double sampleRate = 0.0;  // the effect's, by which the position moves on in the block
    int32_t spanStart = 0;    // the frame of the block at which the span being rendered starts

    // Takes the fields whose validity bits are set; a null context is no transport.
    void take(const ProcessContext* context, double rate);
    // The context of the span that starts spanStart frames into the block.
    void fill(rad::ProcessContext& context) const;
};

}  // namespace vst3
