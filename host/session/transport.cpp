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

Transport::Transport(double rate, const TransportSettings& chosen) : settings(chosen), sampleRate(rate)
{
    update();
}

void Transport::advance(int32_t frames)
{
    if (settings.playing) framesPlayed += frames;
    update();
}

void Transport::update()
{
    const double secondsPerBeat = 60.0 / settings.tempo;
    const double ppq = onGrid(settings.startBeat + static_cast<double>(framesPlayed) / sampleRate / secondsPerBeat);
    time = MusicalPosition{};
    time.frames = settings.startBeat * secondsPerBeat * sampleRate + static_cast<double>(framesPlayed);
    time.sampleRate = sampleRate;
    time.beats = ppq;
    time.tempo = settings.tempo;
    time.barStartBeats = std::floor(ppq / kBeatsPerBar) * kBeatsPerBar;
    time.playing = settings.playing;
}

}  // namespace host
