// SPDX-License-Identifier: MIT
#include "vst3/transport.h"

#include <cmath>

namespace vst3 {

void BlockTransport::take(const ProcessContext* context, double rate)
{
    known = context != nullptr;
    sampleRate = rate;
    spanStart = 0;
    if (!known) return;
    state = context->state;
    tempo = context->tempo;
    quarterNotes = context->projectTimeMusic;
    barStart = context->barPositionMusic;
    cycleStart = context->cycleStartMusic;
    cycleEnd = context->cycleEndMusic;
    numerator = context->timeSigNumerator;
    denominator = context->timeSigDenominator;
    frame = context->projectTimeSamples;
}

void BlockTransport::fill(rad::ProcessContext& context) const
{
    if (!known) return;
    const auto has = [this](uint32_t flag) { return (state & flag) != 0; };
    context.hasTransport = true;
    context.isPlaying = has(ProcessContext::kPlaying);
    context.isRecording = has(ProcessContext::kRecording);
    context.isCycleActive = has(ProcessContext::kCycleActive);
    context.tempoValid = has(ProcessContext::kTempoValid);
    if (context.tempoValid) context.tempo = tempo;
    if (has(ProcessContext::kTimeSigValid)) {
        context.timeSigNumerator = numerator;
        context.timeSigDenominator = denominator;
    }
    // Inside the block the music moves on at the block's tempo while the host plays.
    const bool moving = context.isPlaying && context.tempoValid && sampleRate > 0.0;
    context.ppqValid = has(ProcessContext::kProjectTimeMusicValid);
    if (context.ppqValid) {
        context.ppqPosition = quarterNotes;
        if (moving) context.ppqPosition += static_cast<double>(spanStart) * tempo / (60.0 * sampleRate);
    }
    // The bar's start is where the bar position falls in the bar that holds the position:
    // hosts that send the next bar's start (one bar ahead) give the same.
    if (has(ProcessContext::kBarPositionValid) && context.ppqValid) {
        const double barLength = 4.0 * static_cast<double>(context.timeSigNumerator) /
                                 static_cast<double>(context.timeSigDenominator);
        if (std::isfinite(barLength) && barLength > 0.0) {
            double phase = std::fmod(context.ppqPosition - barStart, barLength);
            if (phase < 0.0) phase += barLength;
            context.barStartPosition = context.ppqPosition - phase;
        }
    }
    if (has(ProcessContext::kCycleValid)) {
        context.cycleStart = cycleStart;
        context.cycleEnd = cycleEnd;
    }
    context.samplePosition = static_cast<double>(frame) + (context.isPlaying ? static_cast<double>(spanStart) : 0.0);
}

}  // namespace vst3
