#include <gtest/gtest.h>

#include <vector>

#include "framework/plugin.h"
#include "tests/support/fake_host.h"

namespace {

using testing_support::FakeHost;

class MidiPlugin : public rad::Plugin {
public:
    void process(rad::ProcessContext&) override
    {
        for (const rad::MidiEvent& event : toSend) queueMidiOutput(event);
    }
    std::vector<rad::MidiEvent> toSend;
};

// A host's event list with as many slots as it sends.
struct HostEvents {
    explicit HostEvents(std::vector<vst2::VstMidiEvent> midi) : events(std::move(midi))
    {
        for (vst2::VstMidiEvent& event : events) pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&event));
    }
    vst2::VstEvents* list()
    {
        const size_t bytes = offsetof(vst2::VstEvents, events) + pointers.size() * sizeof(vst2::VstEvent*);
        block.assign(bytes / sizeof(intptr_t) + 1, 0);
        auto* header = reinterpret_cast<vst2::VstEvents*>(block.data());
        header->numEvents = static_cast<int32_t>(pointers.size());
        vst2::VstEvent** slots = header->events;
        for (size_t i = 0; i < pointers.size(); ++i) slots[i] = pointers[i];
        return header;
    }

    std::vector<vst2::VstMidiEvent> events;
    std::vector<vst2::VstEvent*> pointers;
    std::vector<intptr_t> block;
};

vst2::VstMidiEvent midi(uint8_t status, int32_t deltaFrames = 0, uint8_t data1 = 60, uint8_t data2 = 90)
{
    vst2::VstMidiEvent event = {};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = deltaFrames;
    event.flags = 1;
    event.noteLength = 7;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    event.detune = 3;
    return event;
}

TEST(MidiQueue, MessageSizeFollowsTheStatusByte)
{
    const struct {
        uint8_t status;
        uint8_t size;
    } cases[] = {{0x90, 3}, {0x80, 3}, {0xB0, 3}, {0xC5, 2}, {0xDF, 2}, {0xE0, 3}, {0x40, 3},
                 {0xF0, 1}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}, {0xFF, 1}};
    for (const auto& c : cases) EXPECT_EQ(rad::midiMessageSize(c.status), c.size) << int{c.status};
}

TEST(MidiQueue, KeepsOnlyMidiEventsWithTheirBytes)
{
    MidiPlugin plugin;
    vst2::VstEvent sysex = {};
    sysex.type = vst2::kVstSysExType;
    HostEvents events({midi(0x90, -3, 60, 100), midi(0xC2, 12, 5, 0)});
    events.pointers.insert(events.pointers.begin() + 1, &sysex);
    events.pointers.insert(events.pointers.begin() + 1, nullptr);
    plugin.queueMidiEvents(events.list());

    ASSERT_EQ(plugin.midiInputCount, 2);
    const rad::MidiEvent& first = plugin.midiInput[0];
    EXPECT_EQ(first.deltaFrames, 0);
    EXPECT_EQ(first.status, 0x90);
    EXPECT_EQ(first.data1, 60);
    EXPECT_EQ(first.data2, 100);
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(plugin.midiInput[1].deltaFrames, 12);
    EXPECT_EQ(plugin.midiInput[1].size, 2);

    plugin.queueMidiEvents(nullptr);
    EXPECT_EQ(plugin.midiInputCount, 2);
}

TEST(MidiQueue, AccumulatesUpToItsCapacity)
{
    MidiPlugin plugin;
    HostEvents three({midi(0x90), midi(0x80), midi(0x90)});
    plugin.queueMidiEvents(three.list());
    plugin.queueMidiEvents(three.list());
    EXPECT_EQ(plugin.midiInputCount, 6);

    MidiPlugin full;
    HostEvents many(std::vector<vst2::VstMidiEvent>(1030, midi(0x90)));
    for (size_t i = 0; i < many.events.size(); ++i) many.events[i].deltaFrames = static_cast<int32_t>(i);
    full.queueMidiEvents(many.list());
    EXPECT_EQ(full.midiInputCount, rad::kMaxMidiEvents);
    EXPECT_EQ(full.midiInput[rad::kMaxMidiEvents - 1].deltaFrames, rad::kMaxMidiEvents - 1);
}

TEST(MidiQueue, ResumeDropsEventsThatArrivedWhileOff)
{
    MidiPlugin plugin;
    HostEvents one({midi(0x90)});
    plugin.queueMidiEvents(one.list());
    plugin.resume();
    EXPECT_EQ(plugin.midiInputCount, 0);
}

class MidiOutputTest : public testing::Test {
protected:
    MidiOutputTest()
    {
        plugin.hostCallback = FakeHost::callback;
        plugin.effectRecord = &record;
        plugin.toSend = {{4, 0x90, 60, 100, 3}, {0, 0x80, 60, 0, 3}, {9, 0xB1, 7, 64, 3}};
    }

    void runBlock()
    {
        float left[16] = {}, right[16] = {};
        float* channels[2] = {left, right};
        plugin.processBlock(channels, channels, 16);
    }

    FakeHost host;
    vst2::AEffect record = {};
    MidiPlugin plugin;
};

TEST_F(MidiOutputTest, IsSentOnlyByAPluginThatSendsMidi)
{
    runBlock();
    EXPECT_EQ(host.countOf(vst2::audioMasterProcessEvents), 0);

    plugin.sendsMidi = true;
    runBlock();
    ASSERT_EQ(host.countOf(vst2::audioMasterProcessEvents), 1);
    EXPECT_EQ(host.calls.back().effect, &record);
    EXPECT_EQ(host.calls.back().index, 0);
    EXPECT_EQ(host.calls.back().value, 0);
    EXPECT_EQ(host.calls.back().opt, 0.0f);
    ASSERT_EQ(host.receivedEvents.size(), 1u);
    const std::vector<vst2::VstMidiEvent>& sent = host.receivedEvents[0];
    ASSERT_EQ(sent.size(), 3u);
    const int32_t offsets[] = {4, 0, 9};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].type, vst2::kVstMidiType);
        EXPECT_EQ(sent[i].byteSize, 32);
        EXPECT_EQ(sent[i].deltaFrames, offsets[i]);
        EXPECT_EQ(sent[i].flags, 0);
        EXPECT_EQ(sent[i].noteLength, 0);
        EXPECT_EQ(sent[i].midiData[3], 0);
        EXPECT_EQ(sent[i].detune, 0);
    }
    EXPECT_EQ(static_cast<uint8_t>(sent[2].midiData[0]), 0xB1);
    EXPECT_EQ(sent[2].midiData[1], 7);
    EXPECT_EQ(sent[2].midiData[2], 64);
    EXPECT_EQ(plugin.midiOutputCount, 0);
}

TEST_F(MidiOutputTest, TheOutputQueueHoldsAtMostItsCapacity)
{
    plugin.toSend.assign(rad::kMaxMidiEvents + 5, rad::MidiEvent{1, 0x90, 60, 1, 3});
    plugin.sendsMidi = true;
    runBlock();
    ASSERT_EQ(host.receivedEvents.size(), 1u);
    EXPECT_EQ(host.receivedEvents[0].size(), static_cast<size_t>(rad::kMaxMidiEvents));
}

}  // namespace
