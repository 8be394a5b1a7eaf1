// SPDX-License-Identifier: MIT
// The plug-in's requests to a VST 2.x host: the time request once per block and its
// answer in the block's context, MIDI input from the host's event lists, MIDI output in
// the host's event layout.
#include "vst2/host_link.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "framework/plugin.h"
#include "tests/support/fake_host.h"

namespace {

using testing_support::FakeHost;
using testing_support::FakeHostLink;

// Keeps what the block's context held.
class TransportPlugin : public rad::Plugin {
public:
    // Copies the context, so the test can read it after processBlock returns. Each block
    // overwrites the copy from the block before.
    void process(rad::ProcessContext& context) override { seen = context; }
    rad::ProcessContext seen;
};

// Runs one silent block in place. The buffers are sized from frames, which must not be negative
// because it is cast to size_t.
void runBlock(rad::Plugin& plugin, int32_t frames)
{
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    float* channels[2] = {left.data(), right.data()};
    plugin.processBlock(channels, channels, frames);
}

class TransportTest : public testing::Test {
protected:
    // The tempo, positions and time signature all differ from the defaults the tests expect, 120,
    // 0 and 4/4. A test can therefore tell a value taken from the host from one left at its
    // default. The flags are left for each test to choose.
    TransportTest()
    {
        host.hasTransport = true;
        host.timeInfo.samplePos = 4410.0;
        host.timeInfo.tempo = 90.0;
        host.timeInfo.ppqPos = 8.5;
        host.timeInfo.barStartPos = 8.0;
        host.timeInfo.cycleStartPos = 4.0;
        host.timeInfo.cycleEndPos = 12.0;
        host.timeInfo.timeSigNumerator = 7;
        host.timeInfo.timeSigDenominator = 8;
    }

    // The order of these members matters: link is built from plugin, so plugin has to come first,
    // and link is destroyed before the plug-in and the host.
    FakeHost host;
    TransportPlugin plugin;
    FakeHostLink link{plugin};
};

TEST_F(TransportTest, TheTimeRequestIsMadeOncePerBlock)
{
    runBlock(plugin, 8);
    ASSERT_EQ(host.countOf(vst2::audioMasterGetTime), 1);
    const testing_support::HostCall& call = host.calls.back();
    EXPECT_EQ(call.effect, link.record());
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0x3E00);
    EXPECT_EQ(call.ptr, nullptr);
    EXPECT_EQ(call.opt, 0.0f);
}

TEST_F(TransportTest, FieldsFollowTheHostsFlags)
{
    // Only the playing flag is set, although the time info also holds a tempo, positions and a
    // signature. Those must stay at their defaults: 120 instead of 90, and 4/4 instead of 7/8. The
    // sample position has no flag here and is taken as it is.
    host.timeInfo.flags = vst2::kVstTransportPlaying;
    runBlock(plugin, 8);
    // This reference names plugin.seen itself and not a snapshot, so these checks have to come
    // before the next runBlock.
    const rad::ProcessContext& playingOnly = plugin.seen;
    EXPECT_TRUE(playingOnly.hasTransport);
    EXPECT_TRUE(playingOnly.isPlaying);
    EXPECT_FALSE(playingOnly.isRecording || playingOnly.isCycleActive || playingOnly.tempoValid ||
                 playingOnly.ppqValid);
    EXPECT_EQ(playingOnly.tempo, 120.0);
    EXPECT_EQ(playingOnly.ppqPosition, 0.0);
    EXPECT_EQ(playingOnly.barStartPosition, 0.0);
    EXPECT_EQ(playingOnly.cycleStart, 0.0);
    EXPECT_EQ(playingOnly.cycleEnd, 0.0);
    EXPECT_EQ(playingOnly.samplePosition, 4410.0);
    EXPECT_EQ(playingOnly.timeSigNumerator, 4);
    EXPECT_EQ(playingOnly.timeSigDenominator, 4);

    // The playing flag is left out this time, so isPlaying must fall back to false and not carry
    // over from the first block.
    host.timeInfo.flags = vst2::kVstTransportRecording | vst2::kVstTransportCycleActive | vst2::kVstTempoValid |
                          vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstCyclePosValid |
                          vst2::kVstTimeSigValid;
    runBlock(plugin, 8);
    const rad::ProcessContext& everything = plugin.seen;
    EXPECT_FALSE(everything.isPlaying);
    EXPECT_TRUE(everything.isRecording && everything.isCycleActive && everything.tempoValid && everything.ppqValid);
    EXPECT_EQ(everything.tempo, 90.0);
    EXPECT_EQ(everything.ppqPosition, 8.5);
    EXPECT_EQ(everything.barStartPosition, 8.0);
    EXPECT_EQ(everything.cycleStart, 4.0);
    EXPECT_EQ(everything.cycleEnd, 12.0);
    EXPECT_EQ(everything.timeSigNumerator, 7);
    EXPECT_EQ(everything.timeSigDenominator, 8);
}

TEST_F(TransportTest, DefaultsWithoutAnAnswerOrACallback)
{
    host.hasTransport = false;
    runBlock(plugin, 8);
    EXPECT_FALSE(plugin.seen.hasTransport);
    EXPECT_EQ(plugin.seen.tempo, 120.0);
    EXPECT_EQ(plugin.seen.timeSigNumerator, 4);

    // The host is ready to answer again and its record of calls is emptied. The defaults seen
    // below can then come only from the null callback, and the count covers this block alone.
    host.hasTransport = true;
    host.calls.clear();
    vst2::connectHost(link.instance, plugin, nullptr);
    runBlock(plugin, 8);
    EXPECT_EQ(host.countOf(vst2::audioMasterGetTime), 0);
    EXPECT_FALSE(plugin.seen.hasTransport);
}

class MidiPlugin : public rad::Plugin {
public:
    // Queues the whole list while the block is processed. toSend is not emptied, so every further
    // block queues the same events again.
    void process(rad::ProcessContext&) override
    {
        for (const rad::MidiEvent& event : toSend) queueMidiOutput(event);
    }
    std::vector<rad::MidiEvent> toSend;
};

// A host's event list with as many slots as it sends.
struct HostEvents {
    // The pointers refer to the elements of events. Elements may be edited in place, but adding to
    // events could move them and leave the pointers dangling. Tests may also change pointers
    // itself to add null or foreign entries.
    explicit HostEvents(std::vector<vst2::VstMidiEvent> midi) : events(std::move(midi))
    {
        for (vst2::VstMidiEvent& event : events) pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&event));
    }
    // Builds the list from pointers as they are at the time of the call. The result lives in
    // block, so it is valid only while this object lives and until the next call.
    vst2::VstEvents* list()
    {
        const size_t bytes = offsetof(vst2::VstEvents, events) + pointers.size() * sizeof(vst2::VstEvent*);
        // Storage is counted in intptr_t to align the header and its pointers, and the extra word
        // covers the remainder of the division. With an events offset of 16 and 8-byte words, four
        // pointers need 48 bytes and get 7 words.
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

// Gives flags, noteLength and detune values other than zero, though the queued event has no field
// for them. Status bytes from 0x80 up may turn negative as char, so a reader has to convert them
// back to uint8_t.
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

TEST(HostMidiInput, KeepsOnlyMidiEventsWithTheirBytes)
{
    MidiPlugin plugin;
    vst2::VstEvent sysex = {};
    sysex.type = vst2::kVstSysExType;
    HostEvents events({midi(0x90, -3, 60, 100), midi(0xC2, 12, 5, 0)});
    // Both insertions go to position 1, so the final order is note, null, sysex, program change.
    // The reader has to skip two slots in the middle and still reach the last one.
    events.pointers.insert(events.pointers.begin() + 1, &sysex);
    events.pointers.insert(events.pointers.begin() + 1, nullptr);
    vst2::queueMidiEvents(plugin, events.list());

    ASSERT_EQ(plugin.midiInputCount, 2);
    const rad::MidiEvent& first = plugin.midiInput[0];
    // The offset of -3 lies before the block and is raised to 0.
    EXPECT_EQ(first.deltaFrames, 0);
    EXPECT_EQ(first.status, 0x90);
    EXPECT_EQ(first.data1, 60);
    EXPECT_EQ(first.data2, 100);
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(plugin.midiInput[1].deltaFrames, 12);
    // Status 0xC2 is a program change, which has one data byte, so its size is 2 where the note
    // has 3.
    EXPECT_EQ(plugin.midiInput[1].size, 2);

    // A null list is ignored and leaves the events already queued in place.
    vst2::queueMidiEvents(plugin, nullptr);
    EXPECT_EQ(plugin.midiInputCount, 2);
}

TEST(HostMidiInput, AccumulatesUpToItsCapacity)
{
    MidiPlugin plugin;
    HostEvents three({midi(0x90), midi(0x80), midi(0x90)});
    vst2::queueMidiEvents(plugin, three.list());
    // Queueing appends and does not replace, so two lists of three give six events.
    vst2::queueMidiEvents(plugin, three.list());
    EXPECT_EQ(plugin.midiInputCount, 6);

    MidiPlugin full;
    // The 1030 events must stay above rad::kMaxMidiEvents for this to test overflow. Each offset
    // equals its index, so the last stored offset shows that the earliest events are kept and the
    // surplus is dropped.
    HostEvents many(std::vector<vst2::VstMidiEvent>(1030, midi(0x90)));
    for (size_t i = 0; i < many.events.size(); ++i) many.events[i].deltaFrames = static_cast<int32_t>(i);
    vst2::queueMidiEvents(full, many.list());
    EXPECT_EQ(full.midiInputCount, rad::kMaxMidiEvents);
    EXPECT_EQ(full.midiInput[rad::kMaxMidiEvents - 1].deltaFrames, rad::kMaxMidiEvents - 1);
}

class MidiOutputTest : public testing::Test {
protected:
    MidiOutputTest()
    {
        // The offsets are deliberately out of order. The host must receive them as 4, 0, 9, in the
        // order they were queued and not sorted by time.
        plugin.toSend = {{4, 0x90, 60, 100, 3}, {0, 0x80, 60, 0, 3}, {9, 0xB1, 7, 64, 3}};
    }

    // Hides the free runBlock inside this fixture. Its 16 frames leave room for the largest
    // offset, 9.
    void runBlock()
    {
        float left[16] = {}, right[16] = {};
        float* channels[2] = {left, right};
        plugin.processBlock(channels, channels, 16);
    }

    FakeHost host;
    MidiPlugin plugin;
    FakeHostLink link{plugin};
};

TEST_F(MidiOutputTest, IsSentOnlyByAPluginThatSendsMidi)
{
    runBlock();
    EXPECT_EQ(host.countOf(vst2::audioMasterProcessEvents), 0);

    plugin.sendsMidi = true;
    runBlock();
    ASSERT_EQ(host.countOf(vst2::audioMasterProcessEvents), 1);
    EXPECT_EQ(host.calls.back().effect, link.record());
    EXPECT_EQ(host.calls.back().index, 0);
    EXPECT_EQ(host.calls.back().value, 0);
    EXPECT_EQ(host.calls.back().opt, 0.0f);
    ASSERT_EQ(host.receivedEvents.size(), 1u);
    const std::vector<vst2::VstMidiEvent>& sent = host.receivedEvents[0];
    // The block before this one also ran with three events to send. Three here, and not six, shows
    // that its events were not kept for later.
    ASSERT_EQ(sent.size(), 3u);
    const int32_t offsets[] = {4, 0, 9};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].type, vst2::kVstMidiType);
        // The size is written as a number and not as sizeof, so a change to the struct's layout
        // fails here.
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
    // Five events more than fit are offered. The single list holds exactly the capacity, so the
    // surplus is dropped and not sent in a second call.
    plugin.toSend.assign(rad::kMaxMidiEvents + 5, rad::MidiEvent{1, 0x90, 60, 1, 3});
    plugin.sendsMidi = true;
    runBlock();
    ASSERT_EQ(host.receivedEvents.size(), 1u);
    EXPECT_EQ(host.receivedEvents[0].size(), static_cast<size_t>(rad::kMaxMidiEvents));
}

}  // namespace
