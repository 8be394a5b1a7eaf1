// SPDX-License-Identifier: MIT
#include "clap/transport.h"

#include <cmath>

namespace clap {

// Keeps the last transport the host described and carries its position on between descriptions.
// take replaces the flags and the values they vouch for, fill copies them into a context, and
// advance moves beats and seconds on. A span must be filled before it is advanced, or its context
// would hold the position at its end.
void Transport::take(const EventTransport& event)
{
    const auto has = [&event](uint32_t flag) { return (event.flags & flag) != 0; };
    known = true;
    playing = has(kTransportIsPlaying);
    recording = has(kTransportIsRecording);
    looping = has(kTransportIsLoopActive);
    // A tempo that is no number or not above zero is no tempo.
    tempoKnown = has(kTransportHasTempo) && std::isfinite(event.tempo) && event.tempo > 0.0;
    // A refused tempo leaves the old number in place, but nothing reads it while tempoKnown is
    // false.
    if (tempoKnown) tempo = event.tempo;
    beatsKnown = has(kTransportHasBeatsTimeline);
    if (beatsKnown) {
        // Beat times come as fixed-point integers; the cast comes before the division so that the
        // fraction of a beat survives.
        beats = static_cast<double>(event.songPosBeats) / kBeatTimeFactor;
        barStart = static_cast<double>(event.barStart) / kBeatTimeFactor;
        loopStart = static_cast<double>(event.loopStartBeats) / kBeatTimeFactor;
        loopEnd = static_cast<double>(event.loopEndBeats) / kBeatTimeFactor;
    }
    secondsKnown = has(kTransportHasSecondsTimeline);
    if (secondsKnown) seconds = static_cast<double>(event.songPosSeconds) / kSecTimeFactor;
    meterKnown = has(kTransportHasTimeSignature) && event.tsigNum > 0 && event.tsigDenom > 0;
    if (meterKnown) {
        numerator = event.tsigNum;
        denominator = event.tsigDenom;
    }
}

void Transport::fill(rad::ProcessContext& context) const
{
    // The context stays as the caller made it, hasTransport included.
    if (!known) return;
    context.hasTransport = true;
    context.isPlaying = playing;
    context.isRecording = recording;
    context.isCycleActive = looping;
    context.tempoValid = tempoKnown;
    if (tempoKnown) context.tempo = tempo;
    context.ppqValid = beatsKnown;
    if (beatsKnown) {
        context.ppqPosition = beats;
        context.barStartPosition = barStart;
        context.cycleStart = loopStart;
        context.cycleEnd = loopEnd;
    }
    // Worked out from seconds, so the context's sample rate must be set before: 2.5 s at 48000 Hz
    // is sample 120000.
    if (secondsKnown) context.samplePosition = seconds * context.sampleRate;
    if (meterKnown) {
        context.timeSigNumerator = numerator;
        context.timeSigDenominator = denominator;
    }
}

void Transport::advance(uint32_t frames, double sampleRate)
{
    // Written as a negated comparison so that a rate that is not a number is refused as well.
    if (!known || !playing || !(sampleRate > 0.0)) return;
    const double moved = static_cast<double>(frames);
    // At 120 beats a minute and 48000 Hz, 480 frames move 480 * 120 / (60 * 48000) = 0.02 quarter
    // notes. Without a tempo the beats stand still, while the seconds can still move.
    if (beatsKnown && tempoKnown) beats += moved * tempo / (60.0 * sampleRate);
    if (secondsKnown) seconds += moved / sampleRate;
}

}  // namespace clap
