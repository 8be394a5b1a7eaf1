// SPDX-License-Identifier: MIT
// A simulated transport in 4/4: it plays from a start beat at a fixed tempo (or stands
// still there) and gives the time the way real hosts fill it in, its positions on a grid of
// 2^-31 quarter notes that every plug-in format can carry.
#pragma once

#include <cstdint>

namespace host {

// Quarter notes in a bar: the transport's time signature is 4/4.
constexpr int32_t kBeatsPerBar = 4;

struct TransportSettings {
    double tempo = 120.0;    // quarter notes per minute
    double startBeat = 0.0;  // quarter notes from the start of the song
    bool playing = true;
};

// Where the music is at a block's first frame; each format hands it on in its own terms.
struct MusicalPosition {
    double frames = 0.0;  // from the start of the song
    double sampleRate = 0.0;
    double beats = 0.0;   // quarter notes from the start of the song
    double tempo = 0.0;   // quarter notes per minute
    double barStartBeats = 0.0;
    int32_t beatsPerBar = kBeatsPerBar;
    int32_t beatUnit = 4;
    bool playing = false;
};

class Transport {
public:
    Transport(double sampleRate, const TransportSettings& settings);

    // The time at the first frame of the next block.
    const MusicalPosition& now() const { return time; }
    // Moves on by one block; a stopped transport stays where it is.
    void advance(int32_t frames);

private:
    void update();

    TransportSettings settings;
    double sampleRate;
    int64_t framesPlayed = 0;
    MusicalPosition time;
};

}  // namespace host
