// SPDX-License-Identifier: MIT
// A simulated transport in 4/4: it plays from a start beat at a fixed tempo (or stands
// still there) and gives the time the way real hosts fill it in, its positions on a grid of
// 2^-31 quarter notes that every plug-in format can carry (or, for timing, quick ones).
#pragma once

#include <cstdint>

namespace host {

// Quarter notes in a bar: the transport's time signature is 4/4.
constexpr int32_t kBeatsPerBar = 4;

// How the positions are worked out from the frames played: on the grid (what a render gives,
// the same in every format), or with a multiply alone, off the grid (what bench gives, so
// that a plug-in's time request weighs as little as in a host that keeps its time record up
// to date).
enum class Positions { OnTheGrid, Quick };

struct TransportSettings {
    double tempo = 120.0;    // quarter notes per minute
    double startBeat = 0.0;  // quarter notes from the start of the song
    bool playing = true;
    Positions positions = Positions::OnTheGrid;
};

// Where the music is at a block's first frame; each format hands it on in its own terms.
// The fields lie in another order than in the formats' records, so that a copy into one
// goes field by field: wider loads of fields just stored one by one stall the processor.
struct MusicalPosition {
    double sampleRate = 0.0;
    double tempo = 0.0;   // quarter notes per minute
    double frames = 0.0;  // from the start of the song
    double beats = 0.0;   // quarter notes from the start of the song
    double barStartBeats = 0.0;
    int32_t beatsPerBar = kBeatsPerBar;
    int32_t beatUnit = 4;
    bool playing = false;
};

class Transport {
public:
    Transport(double sampleRate, const TransportSettings& settings);

    // The time at the first frame of the next block, worked out when a plug-in asks.
    const MusicalPosition& now() const
    {
        if (timeFrames != framesPlayed) update();
        return time;
    }
    // Moves on by one block; a stopped transport stays where it is.
    void advance(int32_t frames)
    {
        if (!settings.playing) return;
        framesPlayed += frames;
        if (settings.positions == Positions::Quick) keepUp();
    }

private:
    void update() const;
    // Quick positions are kept up to date, so that a time request only reads them.
    void keepUp()
    {
        const double played = static_cast<double>(framesPlayed);
        timeFrames = framesPlayed;
        time.frames = startFrames + played;
        time.beats = settings.startBeat + played * beatsPerFrame;
        while (time.beats >= time.barStartBeats + kBeatsPerBar) time.barStartBeats += kBeatsPerBar;
    }

    TransportSettings settings;
    double sampleRate;
    double secondsPerBeat;
    double beatsPerFrame;
    double startFrames;
    int64_t framesPlayed = 0;
    // The time at timeFrames, as last worked out or kept up to.
    mutable int64_t timeFrames = -1;
    mutable MusicalPosition time;
};

}  // namespace host
