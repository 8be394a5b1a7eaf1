// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/plugin.h"

namespace {

// Checks how a plugin queues incoming MIDI: how long a message is, what a full queue does and in
// which order events come out. The plugin does no audio work, so the tests feed it through
// queueMidiInput and read midiInput and midiInputCount directly. The ordering test calls
// prepareMidiInput in between, since that step sorts the arrivals and pulls late ones into the
// block.
class MidiPlugin : public rad::Plugin {
public:
    void process(rad::ProcessContext&) override {}
};

TEST(MidiQueue, MessageSizeFollowsTheStatusByte)
{
    const struct {
        uint8_t status;
        uint8_t size;
    } cases[] = {{0x90, 3}, {0x80, 3}, {0xB0, 3}, {0xC5, 2}, {0xDF, 2}, {0xE0, 3}, {0x40, 3},
                 {0xF0, 1}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}, {0xFF, 1}};
    // Widened to int so that a failure prints the status as a number; a uint8_t would be streamed
    // as a character.
    for (const auto& c : cases) EXPECT_EQ(rad::midiMessageSize(c.status), c.size) << int{c.status};
}

TEST(MidiQueue, InputQueueKeepsItsCapacityAndNoNegativeOffsets)
{
    MidiPlugin plugin;
    EXPECT_TRUE(plugin.queueMidiInput(-3, 0xC2, 5, 0));
    EXPECT_EQ(plugin.midiInput[0].deltaFrames, 0);
    EXPECT_EQ(plugin.midiInput[0].size, 2);
    // Slot 0 is already taken, so starting at 1 fills the queue exactly and the next call has to
    // be refused.
    for (int32_t i = 1; i < rad::kMaxMidiEvents; ++i) ASSERT_TRUE(plugin.queueMidiInput(i, 0x90, 60, 90));
    EXPECT_FALSE(plugin.queueMidiInput(0, 0x90, 60, 90));
    EXPECT_EQ(plugin.midiInputCount, rad::kMaxMidiEvents);
    EXPECT_EQ(plugin.midiInput[rad::kMaxMidiEvents - 1].deltaFrames, rad::kMaxMidiEvents - 1);
}

TEST(MidiQueue, ResumeDropsEventsThatArrivedWhileOff)
{
    MidiPlugin plugin;
    ASSERT_TRUE(plugin.queueMidiInput(0, 0x90, 60, 90));
    plugin.resume();
    EXPECT_EQ(plugin.midiInputCount, 0);
}

// The queue comes out as a stable sort by offset would leave it, late offsets then clamped
// to the block's last frame: each event is told apart by its data bytes.
TEST(MidiQueue, InputIsSortedStablyByOffsetThenClampedForAnyArrivalOrder)
{
    std::mt19937 random(11);
    std::vector<std::vector<int32_t>> orders = {{5, 2, 5, 0}, {300, 400, 255, 3, 400}, {}, {7}};
    std::vector<int32_t> reversed, duplicates, ascending;
    for (int32_t i = 0; i < rad::kMaxMidiEvents; ++i) {
        reversed.push_back(rad::kMaxMidiEvents - i);
        // Nine distinct offsets from 0 to 320 give many ties, and 280 and 320 lie past the block's
        // end.
        duplicates.push_back(static_cast<int32_t>(random() % 9) * 40);
        ascending.push_back(i / 3);
    }
    orders.insert(orders.end(), {reversed, duplicates, ascending});
    for (const std::vector<int32_t>& offsets : orders) {
        SCOPED_TRACE(offsets.size());
        MidiPlugin plugin;
        struct Sent {
            int32_t offset;
            uint8_t data1, data2;
        };
        std::vector<Sent> sent;
        for (size_t i = 0; i < offsets.size(); ++i) {
            // The arrival index is split into two 7-bit data bytes, so that index 300 becomes 44
            // and 2 and stays unique.
            const Sent event{offsets[i], static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i >> 7)};
            ASSERT_TRUE(plugin.queueMidiInput(event.offset, 0x90, event.data1, event.data2));
            sent.push_back(event);
        }
        // Sorting uses the offsets before clamping: 300, 400, 255 must come out as 255, 300, 400.
        // Clamping first would make all three 255 and leave them in arrival order.
        std::stable_sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.offset < b.offset; });
        plugin.prepareMidiInput(256);
        ASSERT_EQ(plugin.midiInputCount, static_cast<int32_t>(sent.size()));
        for (size_t i = 0; i < sent.size(); ++i) {
            const rad::MidiEvent& got = plugin.midiInput[i];
            ASSERT_EQ(got.deltaFrames, std::min(sent[i].offset, 255)) << i;
            ASSERT_EQ(got.data1, sent[i].data1) << i;
            ASSERT_EQ(got.data2, sent[i].data2) << i;
        }
    }
}

}  // namespace
