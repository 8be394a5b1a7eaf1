// SPDX-License-Identifier: MIT
#include "host/session/transport.h"

#include <cmath>

namespace host {

namespace {
// Steps per quarter note of the coarsest position any format carries (CLAP's fixed point):
// every format is given positions on its grid, so that each plug-in hears the same ones.
constexpr double kStepsPerBeat = 0x1p31;

double onGrid(double beats)
{
    // Beyond 2^22 quarter notes a double holds no finer steps.
    return std::abs(beats) < 0x1p22 ? std::round(beats * kStepsPerBeat) / kStepsPerBeat : beats;
}
}  // namespace

Transport::Transport(double rate, const TransportSettings& chosen)
    : settings(chosen), sampleRate(rate), secondsPerBeat(60.0 / chosen.tempo),
      beatsPerFrame(chosen.tempo / 60.0 / rate), startFrames(chosen.startBeat * secondsPerBeat * rate)
{
    update();
}

void Transport::update() const
{
    timeFrames = framesPlayed;
    const double played = static_cast<double>(framesPlayed);
    time.frames = startFrames + played;
    time.sampleRate = sampleRate;
    time.tempo = settings.tempo;
    time.playing = settings.playing;
    const double ppq = onGrid(settings.startBeat + played / sampleRate / secondsPerBeat);
    time.beats = ppq;
    time.barStartBeats = std::floor(ppq / kBeatsPerBar) * kBeatsPerBar;
}

}  // namespace host
