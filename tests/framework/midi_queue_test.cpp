#include <gtest/gtest.h>

#include "framework/plugin.h"

namespace {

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
    for (const auto& c : cases) EXPECT_EQ(rad::midiMessageSize(c.status), c.size) << int{c.status};
}

TEST(MidiQueue, InputQueueKeepsItsCapacityAndNoNegativeOffsets)
{
    MidiPlugin plugin;
    EXPECT_TRUE(plugin.queueMidiInput(-3, 0xC2, 5, 0));
    EXPECT_EQ(plugin.midiInput[0].deltaFrames, 0);
    EXPECT_EQ(plugin.midiInput[0].size, 2);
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

}  // namespace
