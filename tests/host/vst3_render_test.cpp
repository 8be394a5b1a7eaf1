// SPDX-License-Identifier: MIT
// VST 3 plug-ins through the real binary: HOLLOW TIDE's bundle renders the bits of its VST
// 2.x library under the same settings, presets, transport and --at changes, and its state
// moves between the formats; a gain of the tests' own, in two classes, shows the host with
// another plug-in (changes at their frame, a program that only its controller applies,
// component and controller state), and Debian's ZaMaximX2 comes out aligned with its input;
// bundles that cannot be used are refused, status 3.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/renders.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

namespace fs = std::filesystem;
using host_testing::Audio;
using host_testing::HostRun;
using host_testing::renderIn;
using host_testing::runHost;
using host_testing::sameBits;
using host_testing::ScratchFolder;
using host_testing::signalAudio;
using host_testing::writeAudio;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

std::string ownBundle() { return host_testing::underTest("HOLLOWTIDE_VST3_BUNDLE"); }
std::string fixture(const std::string& name) { return host_testing::underTest("HOLLOWTIDE_VST3_FIXTURES") + "/" + name + ".vst3"; }

// The folder of the target's libraries in a bundle, e.g. "Contents/x86_64-linux", as the
// build made it.
std::string architectureFolder()
{
    for (const auto& entry : fs::directory_iterator(fixture("gain") + "/Contents"))
        return "Contents/" + entry.path().filename().string();
    return {};
}

std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& more)
{
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

struct MatchCase {
    const char* name;
    int channels;
    int sampleRate;
    size_t frames;
    std::vector<std::string> options;  // parameters by the names that both builds give them
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class Vst3MatchesVst2 : public testing::TestWithParam<MatchCase> {};

// At rates and tempos where a frame is no whole fraction of a quarter note, so that a
// position read rounded or counted on by the plug-in would differ in the last bits.
TEST_P(Vst3MatchesVst2, BitForBit)
{
    const MatchCase& c = GetParam();
    ScratchFolder folder;
    const Audio input = signalAudio(c.channels, c.sampleRate, c.frames);
    writeAudio(folder.path("in.wav"), input, kFloatWav);
    const Audio vst2 = renderIn(folder, "vst2.wav", c.options);
    const Audio vst3 = renderIn(folder, "vst3.wav", with(c.options, {"--plugin", ownBundle()}));
    ASSERT_EQ(vst3.frames(), c.frames);
    EXPECT_TRUE(sameBits(vst3.samples, vst2.samples));
    EXPECT_NE(vst3.samples, input.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vst3MatchesVst2,
    testing::Values(
        MatchCase{"StereoFromBeat2WithChanges", 2, 48000, 90000,
                  {"--start-beat", "2.5", "--block", "500", "--set", "Depth=90", "--set", "Rate=1/8", "--at", "3",
                   "Shape=Hard", "--at", "3.3", "Depth=40", "--at", "4.1", "Rate=1/16", "--at", "3.3", "Output=-3"}},
        MatchCase{"MonoStoppedOnItsOwnClock", 1, 48000, 40000,
                  {"--stopped", "--set", "Run Stopped=On", "--set", "SHAPE=Gentle", "--at", "0.5", "Phase=25"}},
        MatchCase{"PresetByNameThenChanges", 2, 44100, 50000,
                  {"--preset", "Triplet Stutter", "--set", "Mix=80", "--at", "0.6", "Hold=30"}},
        MatchCase{"PresetThenHostValues", 2, 48000, 30000,
                  {"--preset", "kick duck", "--set-normalized", "1=0.3", "--set-normalized", "Shape=0.75"}},
        MatchCase{"CustomCurveAndLimiterDriven", 2, 48000, 70000,
                  {"--block", "4096", "--set", "Shape=Custom", "--set", "Point 4=10", "--set", "W1 Threshold=-12",
                   "--at", "0.75", "W1 Ceiling=-3", "--at", "1.01", "W1 On=Off"}},
        MatchCase{"FractionalTempoLateInTheSong", 2, 44100, 120000,
                  {"--tempo", "128.3", "--start-beat", "1001.7", "--block", "333", "--set", "Rate=1/16", "--at",
                   "1003.05", "Depth=70"}},
        MatchCase{"StoppedAtAFractionalTempo", 2, 48000, 40000,
                  {"--stopped", "--tempo", "97.7", "--start-beat", "5.3", "--set", "Run Stopped=On"}},
        MatchCase{"SevenFrameBlocksFromABeatNoFloatHolds", 2, 48000, 30000,
                  {"--block", "7", "--start-beat", "0.3", "--at", "0.5", "Depth=55"}},
        MatchCase{"OneFrameBlocks", 2, 48000, 6000, {"--block", "1", "--start-beat", "0.7", "--at", "0.75", "Depth=20"}}),
    host_testing::CaseName());

// A state saved by either build gives the other the same sound (the VST 3 build's program
// file too); the VST 3 build also reads the LV2 build's state.
TEST(Vst3State, MovesBetweenTheFormats)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), signalAudio(2, 48000, 30000), kFloatWav);
    const std::vector<std::string> settings = {"--set", "Depth=10", "--set", "Shape=Hard", "--set", "W1 Ceiling=-4"};
    const Audio expected = renderIn(folder, "vst2.wav", with(settings, {"--save-state", folder.path("s.fxp")}));
    const Audio saved = renderIn(folder, "vst3.wav",
                                 with(settings, {"--plugin", ownBundle(), "--save-state", folder.path("s.vst3state")}));
    renderIn(folder, "lv2.wav",
             with(settings, {"--plugin", host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"), "--save-state",
                             folder.path("s.ttl")}));
    EXPECT_TRUE(sameBits(saved.samples, expected.samples));
    renderIn(folder, "vst3_program.wav", with(settings, {"--plugin", ownBundle(), "--save-state", folder.path("v3.fxp")}));
    EXPECT_TRUE(sameBits(renderIn(folder, "vst2_from_vst3.wav", {"--state", folder.path("v3.fxp")}).samples,
                         expected.samples));
    for (const char* state : {"s.vst3state", "s.fxp", "s.ttl", "v3.fxp"}) {
        const Audio loaded = renderIn(folder, std::string("from_") + state + ".wav",
                                      {"--plugin", ownBundle(), "--state", folder.path(state)});
        EXPECT_TRUE(sameBits(loaded.samples, expected.samples)) << state;
    }
    EXPECT_FALSE(sameBits(renderIn(folder, "untouched.wav", {"--plugin", ownBundle()}).samples, expected.samples));
}

// A state file cut anywhere, with bytes after it, or of another plug-in is refused before
// anything is written, and info refuses it too.
TEST(Vst3State, TruncatedLongerOrForeignIsRefused)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), signalAudio(2, 48000, 2000), kFloatWav);
    renderIn(folder, "own.wav", {"--plugin", ownBundle(), "--set", "Depth=10", "--save-state", folder.path("own.st")});
    renderIn(folder, "gain.wav", {"--plugin", fixture("gain"), "--save-state", folder.path("gain.st")});
    const std::string whole = host_testing::fileBytes(folder.path("own.st"));
    ASSERT_GT(whole.size(), 40u);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"magic only", whole.substr(0, 8), "is truncated"},
        {"inside the header", whole.substr(0, 30), "is truncated"},
        {"inside the component state", whole.substr(0, whole.size() - 20), "is truncated"},
        {"a byte after it", whole + "x", "follow its controller state"},
        {"no state file", "MPCP and so on", "is not a VST 3 state file"},
        {"another plug-in's", host_testing::fileBytes(folder.path("gain.st")), "is a state of the VST 3 class"},
    };
    for (const auto& c : cases) {
        host_testing::writeFile(folder.path("bad.st"), c.bytes);
        const HostRun render =
            runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", ownBundle(), "--state",
                     folder.path("bad.st")});
        EXPECT_EQ(render.status, 1) << c.name;
        EXPECT_NE(render.err.find(c.says), std::string::npos) << c.name << ": " << render.err;
        EXPECT_FALSE(fs::exists(folder.path("out.wav"))) << c.name;
        const HostRun info = runHost({"info", "--plugin", ownBundle(), "--state", folder.path("bad.st")});
        EXPECT_EQ(info.status, 1) << c.name;
        EXPECT_EQ(info.out, "") << c.name;
    }
}

// The gain's output for a constant input of 0.5 at a gain in dB, as the fixture computes it.
float gained(double db) { return static_cast<float>(0.5 * std::pow(10.0, db / 20.0)); }

Audio constantInput(size_t frames)
{
    Audio audio;
    audio.samples.assign(frames * 2, 0.5f);
    return audio;
}

// One change by the numeric id before the start, one by its title at a beat: each lands at
// its frame, also inside a block.
TEST(Vst3Fixture, ChangesLandAtTheirFrame)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), constantInput(12000), kFloatWav);
    // Beat 0.25 at 120 BPM is frame 6000, inside the second block of 4096.
    const Audio out = renderIn(folder, "out.wav",
                               {"--plugin", fixture("gain"), "--block", "4096", "--set", "7=-12", "--at", "0.25",
                                "gain=-6"});
    ASSERT_EQ(out.frames(), 12000u);
    EXPECT_NEAR(out.samples[0], gained(-12), 1e-6);
    EXPECT_NEAR(out.samples[2 * 5999 + 1], gained(-12), 1e-6);
    EXPECT_NEAR(out.samples[2 * 6000], gained(-6), 1e-6);
    EXPECT_NEAR(out.samples.back(), gained(-6), 1e-6);
}

// Its controller alone applies a program to its values: the host hands them to the processor.
TEST(Vst3Fixture, PresetsOfAProgramList)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), constantInput(1000), kFloatWav);
    for (const char* preset : {"Quiet", "quiet"}) {
        const Audio quiet = renderIn(folder, "quiet.wav", {"--plugin", fixture("gain"), "--preset", preset});
        ASSERT_EQ(quiet.frames(), 1000u);
        EXPECT_NEAR(quiet.samples[0], gained(-12), 1e-6) << preset;
    }
    const HostRun list = runHost({"info", "--presets", "--plugin", fixture("gain")});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Presets of Fixture Gain (hollowtide-host render --preset NAME):\n  Unity  program 0\n  Quiet  program 1\n");
    const HostRun unknown =
        runHost({"render", folder.path("in.wav"), folder.path("x.wav"), "--plugin", fixture("gain"), "--preset", "Loud"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "hollowtide-host: --preset Loud: no such preset; the presets are Unity, Quiet\n");
}

// The file holds the component's state and the controller's own, as the README lays it out.
TEST(Vst3Fixture, StateFileHoldsComponentAndController)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), constantInput(1000), kFloatWav);
    renderIn(folder, "saved.wav",
             {"--plugin", fixture("gain"), "--preset", "Quiet", "--set", "Gain=-3", "--save-state", folder.path("g.st")});
    const std::string bytes = host_testing::fileBytes(folder.path("g.st"));
    ASSERT_EQ(bytes.size(), 8u + 4 + 16 + 8 + 8 + 8 + 4);
    EXPECT_EQ(bytes.substr(0, 8), "VST3STAT");
    EXPECT_EQ(bytes.substr(8, 4), std::string("\1\0\0\0", 4));
    EXPECT_EQ(bytes.substr(12, 4), "\x4E\x1A\x7C\x20");  // the class id's first word
    EXPECT_EQ(bytes.substr(28, 8), std::string("\x08\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes.substr(36, 4), "GAIN");
    EXPECT_EQ(bytes.substr(44, 12), std::string("\x04\0\0\0\0\0\0\0\x01\0\0\0", 12));  // program 1, Quiet
    const Audio loaded = renderIn(folder, "loaded.wav", {"--plugin", fixture("gain"), "--state", folder.path("g.st")});
    ASSERT_EQ(loaded.frames(), 1000u);
    EXPECT_NEAR(loaded.samples[0], gained(-3), 1e-6);
}

TEST(Vst3Fixture, InfoShowsTheClassesAndNumericIds)
{
    const HostRun text = runHost({"info", "--plugin", fixture("gain")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("Fixture Gain by Test Fixtures (" + fixture("gain") + ")\n")) << text.out;
    EXPECT_NE(text.out.find("  controller  a class of its own\n"), std::string::npos) << text.out;
    const HostRun json = runHost({"info", "--json", "--plugin", fixture("gain")});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json info = nlohmann::json::parse(json.out);
    EXPECT_EQ(info["format"], "VST 3");
    EXPECT_EQ(info["classId"], "4E1A7C2093B5411FA0C2D3E4F5061728");
    EXPECT_EQ(info["inputs"], 2);
    EXPECT_EQ(info["latency"], 0);
    EXPECT_EQ(info["presets"], nlohmann::json({"Unity", "Quiet"}));
    ASSERT_EQ(info["parameters"].size(), 2u);
    EXPECT_EQ(info["parameters"][0]["id"], 7);
    EXPECT_EQ(info["parameters"][0]["name"], "Gain");
    EXPECT_EQ(info["parameters"][0]["display"], "0.00 dB");
    EXPECT_EQ(info["parameters"][1]["flags"], nlohmann::json({"program change"}));
    const HostRun own = runHost({"info", "--json", "--plugin", ownBundle()});
    ASSERT_EQ(own.status, 0) << own.err;
    const nlohmann::json ownInfo = nlohmann::json::parse(own.out);
    EXPECT_EQ(ownInfo["latency"], 64);
    EXPECT_EQ(ownInfo["separateController"], false);
    EXPECT_EQ(ownInfo["presets"].size(), 13u);
}

// Bundles that cannot be used here: one line naming why, status 3 as for the other formats,
// nothing written, from info as from render.
TEST(Vst3Refusal, UnusableBundlesAreRefusedWithStatus3)
{
    ScratchFolder folder;
    writeAudio(folder.path("in.wav"), constantInput(100), kFloatWav);
    const auto bundleWith = [&](const std::string& name, const std::string& inner, const std::string& library) {
        const std::string bundle = folder.path(name + ".vst3");
        fs::create_directories(bundle + "/" + inner);
        if (!library.empty()) fs::copy_file(library, bundle + "/" + inner + "/" + name + ".so");
        return bundle;
    };
    const std::string gainLibrary = fixture("gain") + "/" + architectureFolder() + "/gain.so";
    const struct {
        const char* name;
        std::string bundle;
        std::string says;
    } cases[] = {
        {"a factory that makes nothing", fixture("failing_factory"), "its factory made no instance of Fixture Gain"},
        {"a processor that refuses its setup", fixture("refusing_setup"),
         "refuses to process at 48000 Hz in blocks of up to 512 frames"},
        {"hours of latency", fixture("hours_of_latency"),
         "hours_of_latency.vst3 is not a usable VST 3 plug-in: it reports 1073741824 frames of latency "
         "(at most 16777216 make sense)"},
        {"no folder for this processor", bundleWith("elsewhere", "Contents/riscv64-linux", gainLibrary),
         "it has no " + architectureFolder() + " folder"},
        {"no library in the folder", bundleWith("empty", architectureFolder(), ""), "empty.so is missing"},
        {"a library without the entry points",
         bundleWith("no_entry", architectureFolder(), host_testing::underTest("NO_ENTRY_LIBRARY")),
         "is not a VST 3 plug-in's library: it has no ModuleEntry"},
    };
    const HostRun demo = runHost({"demo", folder.path("demo"), "--plugin", fixture("gain")});
    EXPECT_EQ(demo.status, 2);
    EXPECT_EQ(demo.err, "hollowtide-host: the demo is HOLLOW TIDE's, and " + fixture("gain") +
                            " is Fixture Gain: leave out --plugin, or render a file with it\n");
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"info", "--plugin", c.bundle},
              std::vector<std::string>{"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", c.bundle}}) {
            const HostRun run = runHost(command);
            EXPECT_EQ(run.status, 3) << c.name << ": " << run.err;
            EXPECT_EQ(run.out, "") << c.name;
            EXPECT_TRUE(run.err.starts_with("hollowtide-host: ")) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
            EXPECT_FALSE(fs::exists(folder.path("out.wav"))) << c.name;
        }
    }
}

// A look-ahead limiter of Debian's zam-plugins, in two classes: found by its bundle's name,
// its latency cut from the start, so that a signal below its threshold comes out as it went in.
TEST(ZaMaximX2, RendersAlignedWithItsLatencyCompensated)
{
    if (host_testing::hostIsEmulated()) GTEST_SKIP() << "zam-plugins is installed for the build machine only";
    const std::string bundle = "/usr/lib/vst3/ZaMaximX2.vst3";
    const host_testing::InstalledPeers peers({bundle});
    ScratchFolder folder;
    Audio input = signalAudio(2, 48000, 20000);
    for (float& sample : input.samples) sample *= 0.25f;
    writeAudio(folder.path("in.wav"), input, kFloatWav);
    const Audio out = renderIn(folder, "out.wav", {"--plugin", "zamaximx2", "--preset", "Zero"});
    ASSERT_EQ(out.samples.size(), input.samples.size());
    float farthest = 0.0f;
    for (size_t k = 0; k < input.samples.size(); ++k) farthest = std::max(farthest, std::fabs(out.samples[k] - input.samples[k]));
    EXPECT_LT(farthest, 1e-3f);

    const HostRun info = runHost({"info", "--json", "--plugin", bundle});
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json json = nlohmann::json::parse(info.out);
    EXPECT_GT(json["latency"].get<int>(), 0);
    EXPECT_EQ(json["separateController"], true);
    EXPECT_EQ(json["presets"], nlohmann::json({"Zero"}));
}

}  // namespace
