// SPDX-License-Identifier: MIT
// LV2 plug-ins through the real binary: HOLLOW TIDE's bundle (and its CLAP file) renders the
// bits of its VST 2.x library under the same settings, presets, transport and --at changes; Debian's x42-dpl comes out
// aligned with its input; state files round trip; --set reads ports strictly; info shows
// ports, ranges, scale points and latency.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "tests/host/case_name.h"
#include "tests/host/clap_names.h"
#include "tests/host/host_process.h"
#include "tests/host/renders.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::readAudio;
using host_testing::runHost;
using host_testing::renderIn;
using host_testing::sameBits;
using host_testing::signalAudio;
using host_testing::ScratchFolder;
using host_testing::writeAudio;

// Inputs are written as 32-bit float, so that the samples reach the host without being rounded to
// integers.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr const char* kUri = "urn:lorvane:hollowtide";
// Named by URI because dpl.lv2 holds two plug-ins; the bundle's path alone does not choose one, as
// the end of X42Dpl checks.
constexpr const char* kDpl = "http://gareus.org/oss/lv2/dpl#stereo";

// The bundle's folder, which every target can load; where lilv can scan folders, its
// parent on LV2_PATH lets the URI find it.
std::string bundleFolder()
{
    const std::string bundle = host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE");
    // For a bundle at /x/lv2/hollowtide.lv2 this sets /x/lv2. The variable stays set in the test
    // process, so each host started later inherits it.
    setenv("LV2_PATH", bundle.substr(0, bundle.rfind('/')).c_str(), 1);
    return bundle;
}

std::string lv2Plugin(bool byUri)
{
    // Called even when the URI is what is returned, because the URI is found only through the
    // LV2_PATH that bundleFolder() sets. Where lilv cannot scan, a byUri case falls back to the
    // folder and still runs.
    const std::string folder = bundleFolder();
    return byUri && host_testing::underTest("HOLLOWTIDE_LV2_SCANS") == "1" ? kUri : folder;
}

struct FormatsCase {
    const char* name;
    int channels;
    int sampleRate;
    size_t frames;
    bool byUri;
    // Written with the names that the VST 2.x library and the LV2 bundle share; the test
    // translates them for CLAP.
    std::vector<std::string> options;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const FormatsCase& c, std::ostream* os) { *os << c.name; }

class FormatsMatchVst2 : public testing::TestWithParam<FormatsCase> {};

// At rates and tempos where a frame is no whole fraction of a quarter note, so that
// any position the plug-in counted on by itself, or read rounded, would differ from the
// VST 2.x host's in the last bits.
TEST_P(FormatsMatchVst2, BitForBit)
{
    const FormatsCase& c = GetParam();
    ScratchFolder folder;
    const Audio input = signalAudio(c.channels, c.sampleRate, c.frames);
    writeAudio(folder.path("in.wav"), input, kFloatWav);
    std::vector<std::string> lv2Options = c.options;
    lv2Options.insert(lv2Options.end(), {"--plugin", lv2Plugin(c.byUri)});
    // The CLAP file's parameters take their names; the host sends the --at changes to it
    // as value events and the transport as an event and beside the block.
    std::vector<std::string> clapOptions = host_testing::withClapNames(c.options);
    clapOptions.insert(clapOptions.end(), {"--plugin", host_testing::underTest("HOLLOWTIDE_CLAP_LIBRARY")});
    // Without --plugin the host renders its VST 2.x library, which is the reference for the other
    // two.
    const Audio vst = renderIn(folder, "vst.wav", c.options);
    const Audio lv2 = renderIn(folder, "lv2.wav", lv2Options);
    const Audio clap = renderIn(folder, "clap.wav", clapOptions);
    // The renders must be as long as the input although the plug-in reports a latency of 64 frames
    // (see Lv2Info), so neither a delay at the start nor a tail may add frames.
    ASSERT_EQ(lv2.frames(), c.frames);
    ASSERT_EQ(clap.frames(), c.frames);
    EXPECT_TRUE(sameBits(lv2.samples, vst.samples));
    EXPECT_TRUE(sameBits(clap.samples, vst.samples));
    // Guards against a hollow pass: three renders that all handed the input through untouched
    // would agree with each other too.
    EXPECT_NE(lv2.samples, input.samples);
}

// Each change has to fall inside its render to test anything. The host's default tempo is 120, so
// 90000 frames at 48 kHz last 1.875 s or 3.75 beats: the first case runs from beat 2.5 to 6.25 and
// reaches its changes at 3, 3.3 and 4.1. They are given out of order, with two at 3.3, so the host
// must sort them by beat. SingleFrameBlocksAcrossChanges covers only about 0.3 beats, from 7.9 to
// 8.2, which is why its changes sit so close to the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatsMatchVst2,
    testing::Values(
        FormatsCase{"StereoFromBeat2WithChanges", 2, 48000, 90000, true,
                    {"--start-beat", "2.5", "--block", "500", "--set", "depth=90", "--set", "rate=1/8", "--at", "3",
                     "shape=Hard", "--at", "3.3", "depth=40", "--at", "4.1", "rate=1/16", "--at", "3.3", "output=-3"}},
        FormatsCase{"MonoStoppedOnItsOwnClock", 1, 48000, 40000, false,
                    {"--stopped", "--tempo", "120", "--set", "run_stopped=On", "--set", "SHAPE=Gentle", "--at", "0.5",
                     "phase=25"}},
        FormatsCase{"PresetByNameThenChanges", 2, 44100, 50000, true,
                    {"--preset", "Triplet Stutter", "--set", "mix=80", "--at", "0.6", "hold=30"}},
        FormatsCase{"CustomCurveAndLimiterDriven", 2, 48000, 70000, false,
                    {"--block", "4096", "--set", "shape=Custom", "--set", "point_4=10", "--set", "threshold=-12",
                     "--at", "0.75", "ceiling=-3", "--at", "1.01", "limiter=Off"}},
        // Over bar lines, far into the song, at a tempo that no float holds.
        FormatsCase{"FractionalTempoLateInTheSong", 2, 44100, 120000, false,
                    {"--tempo", "128.3", "--start-beat", "1001.7", "--block", "333", "--set", "rate=1/16", "--at",
                     "1003.05", "depth=70"}},
        FormatsCase{"StoppedAtAFractionalTempo", 2, 48000, 40000, true,
                    {"--stopped", "--tempo", "97.7", "--start-beat", "5.3", "--set", "run_stopped=On"}},
        // Thousands of blocks, each position the host's own rather than a sum of steps.
        FormatsCase{"SmallBlocksFromABeatNoFloatHolds", 2, 48000, 30000, false,
                    {"--block", "7", "--start-beat", "0.3", "--at", "0.5", "depth=55"}},
        FormatsCase{"SingleFrameBlocksAcrossChanges", 2, 44100, 6000, false,
                    {"--block", "1", "--tempo", "133.7", "--start-beat", "7.9", "--at", "7.95", "depth=20", "--at",
                     "7.97", "phase=40"}}),
    host_testing::CaseName());

// The change lands on the first frame at or after its beat whatever the blocks: a render
// in blocks of one frame each (split everywhere) is the same, and one frame later is not.
TEST(At, AppliesAtItsFrameWhateverTheBlocks)
{
    ScratchFolder folder;
    // At 65536 Hz and the default tempo of 120 a beat is 32768 frames, a power of two, so each
    // frame's beat is exact in binary and the expected frames can be worked out by hand. The 40000
    // frames reach beat 1.22, past both changes.
    writeAudio(folder.path("in.wav"), signalAudio(2, 65536, 40000), kFloatWav);
    // Beat 0.3 is frame 9830.4, so the change applies before frame 9831.
    const std::vector<std::string> changes = {"--at", "0.3", "depth=20", "--at", "0.77", "output=-6"};
    std::vector<Audio> renders;
    // Frame 9831 is inside a block for the first two sizes (1639 frames into the third block of
    // 4096, 831 into the tenth of 1000). In blocks of one frame it starts a block of its own,
    // which makes the last render the reference.
    for (const char* block : {"4096", "1000", "1"}) {
        std::vector<std::string> options = changes;
        options.insert(options.end(), {"--block", block});
        renders.push_back(renderIn(folder, std::string("block") + block + ".wav", options));
    }
    EXPECT_TRUE(sameBits(renders[0].samples, renders[2].samples));
    EXPECT_TRUE(sameBits(renders[1].samples, renders[2].samples));
    // Beat 0.30002 is frame 9831.06, so this change applies before frame 9832, one later than in
    // the other renders. The second change stays where it was.
    const Audio later = renderIn(folder, "later.wav", {"--at", "0.30002", "depth=20", "--at", "0.77", "output=-6"});
    EXPECT_FALSE(sameBits(later.samples, renders[2].samples));
    // The two agree up to frame 9831, where only the first has the change.
    const size_t width = 2;
    // Samples are interleaved, so frame 9831 starts at index 19662: everything before it must be
    // equal, and the left sample at that index must differ. Together the two checks pin the change
    // to one exact frame.
    EXPECT_TRUE(std::equal(later.samples.begin(), later.samples.begin() + 9831 * width, renders[2].samples.begin()));
    EXPECT_NE(later.samples[9831 * width], renders[2].samples[9831 * width]);
    // A change at beat 0 must be in force for the first frame, exactly as a setting made before
    // the render is; a ramp from the default depth would break the equality.
    const Audio atStart = renderIn(folder, "start.wav", {"--at", "0", "depth=20"});
    const Audio set = renderIn(folder, "set.wav", {"--set", "depth=20"});
    EXPECT_TRUE(sameBits(atStart.samples, set.samples));
}

struct BadCommandCase {
    const char* name;
    std::vector<std::string> options;
    // A part of the expected message, looked for anywhere in the host's standard error, so a case
    // can quote just the words that matter to it.
    const char* message;
};

void PrintTo(const BadCommandCase& c, std::ostream* os) { *os << c.name; }

class BadSetting : public testing::TestWithParam<BadCommandCase> {};

// The same reading, and the same words, for either format.
TEST_P(BadSetting, IsRefusedWithItsReasonForEitherFormat)
{
    const BadCommandCase& c = GetParam();
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), signalAudio(2, 48000, 1000), kFloatWav);
    // The empty list leaves out --plugin and so takes the VST 2.x library. Its type is spelt out
    // because the type of the whole list is deduced from it; bare braces such as the second
    // element's give nothing to deduce from.
    for (const std::vector<std::string>& plugin : {std::vector<std::string>{}, {"--plugin", bundleFolder()}}) {
        std::vector<std::string> arguments = {"render", folder.path("in.wav"), folder.path("out.wav")};
        arguments.insert(arguments.end(), plugin.begin(), plugin.end());
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const HostRun run = runHost(arguments);
        // 2 is the status for a command refused as written. Other failures have their own: 1 for a
        // state file of the wrong kind (Lv2State), 3 for a bundle that leaves the plug-in open
        // (X42Dpl).
        EXPECT_EQ(run.status, 2) << (plugin.empty() ? "VST 2.x" : "LV2");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The input must be the only file left: a refused command may create neither the output
        // nor a temporary file beside it.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
    }
}

// Several values start with a valid number: a reader that stops at the first character it cannot
// use, as strtod does, would take 3O as 3, 30abc as 30 and, in the C locale, 1,5 as 1. The host
// must refuse the whole text instead of rendering with a value nobody typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSetting,
    testing::Values(
        BadCommandCase{"LetterForDigit", {"--set", "depth=3O"}, "'depth' does not accept \"3O\"; it accepts a number from 0 to 100 %"},
        BadCommandCase{"TrailingText", {"--set", "depth=30abc"}, "does not accept \"30abc\""},
        BadCommandCase{"DecimalComma", {"--set", "smoothing=1,5"}, "does not accept \"1,5\""},
        BadCommandCase{"AnotherUnit", {"--set", "release=1 dB"}, "does not accept \"1 dB\""},
        BadCommandCase{"OutOfRange", {"--set", "depth=150"}, "does not accept \"150\": its range is 0 to 100 %"},
        BadCommandCase{"UnknownLabel", {"--set", "rate=1/3"}, "it accepts one of 1/1, 1/2, 1/4, 1/8, 1/16, 1/8T, 1/4D"},
        BadCommandCase{"UnknownParameter", {"--set", "speed=2"}, "unknown parameter 'speed'"},
        BadCommandCase{"BeatNotANumber", {"--at", "x", "depth=2"}, "--at x: write the position as BEAT"},
        BadCommandCase{"NegativeBeat", {"--at", "-1", "depth=2"}, "--at -1: write the position as BEAT"},
        BadCommandCase{"AtWithoutValue", {"--at", "4", "depth"}, "--at 4 depth: write it as ID=TEXT, e.g. --at 4 depth=60"}),
    host_testing::CaseName());

TEST(Lv2Set, ReadsNumbersWithUnitsAndLabelsInAnyCase)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), signalAudio(2, 65536, 20000), kFloatWav);
    // Each loose spelling has its plain twin in the second render: a unit with or without a space,
    // a label in another case, a leading plus, and a hold of 50 that --clamp brings down to the
    // top of its range, 40.
    const HostRun clamped = runHost({"render", folder.path("in.wav"), folder.path("loose.wav"), "--plugin", bundleFolder(),
                                     "--set", "depth=30 %", "--set", "smoothing=1.5ms", "--set", "rate=1/8t", "--set",
                                     "pump_on=ON", "--set", "output=+2", "--set", "hold=50", "--clamp"});
    ASSERT_EQ(clamped.status, 0) << clamped.err;
    // Clamping must be reported even though the run succeeds, so that the changed value does not
    // go unnoticed.
    EXPECT_NE(clamped.err.find("parameter 'hold': \"50\" is outside 0 to 40 %; set to 40"), std::string::npos) << clamped.err;
    const Audio loose = readAudio(folder.path("loose.wav"));
    const Audio plain = renderIn(folder, "plain.wav",
                               {"--plugin", bundleFolder(), "--set", "depth=30", "--set", "smoothing=1.5", "--set",
                                "rate=1/8T", "--set", "pump_on=1", "--set", "output=2", "--set", "hold=40"});
    // Equal bits show that the spellings were read as the same values, which the exit status alone
    // would not.
    EXPECT_TRUE(sameBits(loose.samples, plain.samples));
}

TEST(Lv2State, SavedStateRendersTheSameAndAVst2ChunkIsRefused)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), signalAudio(2, 65536, 30000), kFloatWav);
    // Saves the state in the same run that renders the reference, with two settings, a number and
    // a choice.
    const Audio set = renderIn(folder, "set.wav",
                             {"--plugin", bundleFolder(), "--set", "depth=30", "--set", "shape=Hard", "--save-state",
                              folder.path("state.ttl")});
    const std::string state = host_testing::fileBytes(folder.path("state.ttl"));
    EXPECT_NE(state.find(kUri), std::string::npos) << state;
    // No --set is given here, so the depth and shape can come from the state file alone.
    const Audio loaded = renderIn(folder, "loaded.wav", {"--plugin", bundleFolder(), "--state", folder.path("state.ttl")});
    EXPECT_TRUE(sameBits(set.samples, loaded.samples));

    // Made for the chunk it saves: a real state of the same effect, but in the VST 2.x form, which
    // the LV2 side must recognise as foreign.
    const Audio vst = renderIn(folder, "vst.wav", {"--set", "depth=30", "--save-state", folder.path("vst.chunk")});
    const HostRun refused = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", bundleFolder(),
                                     "--state", folder.path("vst.chunk")});
    // The command itself is well formed and only the file's content is wrong, hence 1 and not the
    // 2 of BadSetting.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not an LV2 state"), std::string::npos) << refused.err;
}

TEST(Lv2Info, ShowsPortsRangesScalePointsAndLatency)
{
    // Wide enough that no range wraps.
    setenv("COLUMNS", "200", 1);
    const HostRun text = runHost({"info", "--plugin", bundleFolder()});
    // Put before the assertion, which returns from the test when it fails and would leave the
    // width set for later tests.
    unsetenv("COLUMNS");
    ASSERT_EQ(text.status, 0) << text.err;
    // The fragments include the column spacing, so a change to the layout of info fails here too.
    // The latency line is 64 / 48000 s = 1.33 ms, shown with one decimal.
    for (const char* line : {"HOLLOW TIDE by Lorvane", "  uri         urn:lorvane:hollowtide", "  channels    2 in, 2 out",
                             "  latency     64 frames (1.3 ms at 48 kHz), from port 27", "  transport   takes time:Position",
                             "2 audio in (in_l, in_r)", "  parameters  23",
                             "  2  rate        Rate         -    choice 1/1 1/2 1/4 1/8 1/16 1/8T 1/4D   1/4     1/4"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;

    const HostRun json = runHost({"info", "--json", "--plugin", bundleFolder()});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json info = nlohmann::json::parse(json.out);
    EXPECT_EQ(info["format"], "LV2");
    EXPECT_EQ(info["latency"], 64);
    ASSERT_EQ(info["parameters"].size(), 23u);
    // The array index counts parameters and not ports: rate is entry 2 but port 6. A port number
    // must therefore be read from the entry and never taken from its place.
    const nlohmann::json& rate = info["parameters"][2];
    EXPECT_EQ(rate["port"], 6);
    EXPECT_EQ(rate["kind"], "choice");
    ASSERT_EQ(rate["scalePoints"].size(), 7u);
    // The points are in the order of the choices in the text form, 1/1 1/2 1/4 1/8 1/16 1/8T 1/4D,
    // so 1/8T is at index 5, and its port value is the same 5.
    EXPECT_EQ(rate["scalePoints"][5]["label"], "1/8T");
    EXPECT_EQ(rate["scalePoints"][5]["value"], 5.0);
    const nlohmann::json& smoothing = info["parameters"][7];
    EXPECT_EQ(smoothing["unit"], "ms");
    EXPECT_EQ(smoothing["min"], 0.5);
    EXPECT_EQ(smoothing["max"], 20.0);
}

// Debian's x42-dpl, a look-ahead limiter that reports its latency on a port.
TEST(X42Dpl, RendersWithItsLatencyCompensated)
{
    if (host_testing::hostIsEmulated()) GTEST_SKIP() << "x42-dpl is installed for the build machine only";
    // Must live to the end of the test, because each host started below, the last one included,
    // finds dpl.lv2 only while this object lists it.
    const host_testing::InstalledPeers peers({"/usr/lib/lv2/dpl.lv2"});
    ScratchFolder folder;
    Audio input;
    input.samples.assign(2 * 5001, 0.0f);
    // A single impulse in both channels at frame 1234, with silence around it, makes any shift
    // between input and output show as a different frame number.
    input.samples[2 * 1234] = input.samples[2 * 1234 + 1] = 0.5f;
    writeAudio(folder.path("in.wav"), input, kFloatWav);
    // The impulse of 0.5 is about -6 dB, below the threshold of 0 dB, so the limiter should leave
    // its level alone and the peak can be checked as well as its place.
    const Audio output = renderIn(folder, "out.wav", {"--plugin", kDpl, "--set", "threshold=0", "--set", "gain=0 dB"});
    ASSERT_EQ(output.frames(), 5001u);
    const auto loudest = std::max_element(output.samples.begin(), output.samples.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    // Halving the interleaved index gives the frame for either channel: 2468 and 2469 both become
    // 1234.
    EXPECT_EQ(static_cast<size_t>(loudest - output.samples.begin()) / 2, 1234u);
    EXPECT_NEAR(*loudest, 0.5f, 1e-3f);

    const HostRun info = runHost({"info", "--json", "--plugin", kDpl});
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json json = nlohmann::json::parse(info.out);
    // Gives the check of the peak its meaning: with a latency of 0 the impulse would stay at frame
    // 1234 without any compensation.
    EXPECT_GT(json["latency"].get<int>(), 0);
    EXPECT_EQ(json["parameters"].size(), 5u);
    EXPECT_EQ(json["requiredFeatures"][0], "http://lv2plug.in/ns/ext/urid#map");

    // By path the host sees both plug-ins of the bundle; it must ask for a URI rather than pick
    // one.
    const HostRun bundle = runHost({"info", "--plugin", "/usr/lib/lv2/dpl.lv2"});
    EXPECT_EQ(bundle.status, 3);
    EXPECT_NE(bundle.err.find("holds 2 LV2 plug-ins; name one by its URI"), std::string::npos) << bundle.err;
}

}  // namespace
