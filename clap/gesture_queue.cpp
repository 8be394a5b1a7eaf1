// SPDX-License-Identifier: MIT
#include "clap/gesture_queue.h"

namespace clap {
namespace {

// Carries gestures from one thread to another through a ring and turns each into a CLAP event on
// its way out. put fills a slot and then publishes it by raising written; send reads up to that
// count and frees the slots by raising sent. Both counters only grow, so their difference is the
// fill and a counter modulo the capacity is its slot.
bool pushed(const OutputEvents* events, const Gesture& gesture)
{
    if (gesture.kind == Gesture::Kind::Value) {
        EventParamValue value = {};
        value.header = {sizeof value, 0, kCoreEventSpace, kEventParamValue, 0};
        value.paramId = gesture.paramId;
        value.noteId = -1;
        value.portIndex = -1;
        value.channel = -1;
        value.key = -1;
        value.value = gesture.value;
        return events->tryPush(events, &value.header);
    }
    EventParamGesture edge = {};
    const uint16_t type = gesture.kind == Gesture::Kind::Begin ? kEventParamGestureBegin : kEventParamGestureEnd;
    edge.header = {sizeof edge, 0, kCoreEventSpace, type, 0};
    edge.paramId = gesture.paramId;
    return events->tryPush(events, &edge.header);
}

}  // namespace

uint32_t GestureQueue::used() const
{
    // The unsigned difference holds across the wrap: written at 3 and sent at 4294967294 give 5.
    return written.load(std::memory_order_relaxed) - sent.load(std::memory_order_acquire);
}

void GestureQueue::put(const Gesture& gesture)
{
    switch (gesture.kind) {
    case Gesture::Kind::Begin:
        // Room for the begin and its end, or the gesture is dropped whole.
        dropping = used() + 2 > kCapacity;
        if (dropping) return;
        break;
    case Gesture::Kind::Value:
        // A value that would take the end's place is dropped alone.
        if (dropping || used() + 2 > kCapacity) return;
        break;
    // No test for room: a begin at 254 used passes and makes 255, a value is then refused as 257
    // exceeds 256, and the end takes the last slot.
    case Gesture::Kind::End:
        if (dropping) {
            dropping = false;
            return;
        }
        break;
    }
    const uint32_t at = written.load(std::memory_order_relaxed);
    ring[at % kCapacity] = gesture;
    written.store(at + 1, std::memory_order_release);
}

void GestureQueue::send(const OutputEvents* events)
{
    if (events == nullptr || events->tryPush == nullptr) return;
    uint32_t at = sent.load(std::memory_order_relaxed);
    // Pairs with the release store in put, so the slots below this count are completely written.
    const uint32_t end = written.load(std::memory_order_acquire);
    while (at != end && pushed(events, ring[at % kCapacity])) ++at;
    sent.store(at, std::memory_order_release);
}

}  // namespace clap
