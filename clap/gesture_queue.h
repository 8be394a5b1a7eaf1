// SPDX-License-Identifier: MIT
// The editor's edits on their way to the host: the main thread puts each gesture's begin,
// values and end in, and the next process or flush takes them out as the host's gesture
// and value events. One writer and one reader (hosts never run process and flush at
// once), no lock and no allocation: a ring of fixed size whose two ends are atomics.
#pragma once

#include <atomic>
#include <cstdint>

#include "clap/interface.h"

namespace clap {

struct Gesture {
    enum class Kind : uint8_t { Begin, Value, End };
    Kind kind;
    Id paramId;
    double value;  // the plain value, for Value
};

class GestureQueue {
public:
    static constexpr uint32_t kCapacity = 256;

    // The main thread's. A full queue drops a gesture's values, or the whole gesture when
    // its begin finds no room, and never leaves a begin without its end: room for the end
    // is kept from the begin on. The plug-in's cell has the value in any case.
    void put(const Gesture& gesture);
    // The thread of process or flush: the gestures in their order, each as the host's event
    // at frame 0, as long as the host takes them; the rest wait for the next call.
    void send(const OutputEvents* events);

private:
    uint32_t used() const;

    Gesture ring[kCapacity] = {};
    // Written by the main thread, read by both.
    std::atomic<uint32_t> written{0};
    // Written by the thread that sends, read by both.
    std::atomic<uint32_t> sent{0};
    // The main thread's: whether the gesture now under way was dropped.
    bool dropping = false;
};

}  // namespace clap
