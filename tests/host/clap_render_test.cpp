// SPDX-License-Identifier: MIT
// CLAP plug-ins through the real binary: a small gain that is not HOLLOW TIDE (its
// parameter set, timed and saved, by id and by name, found by name in the CLAP folders, and
// its threads checked by the plug-in itself), and HOLLOW TIDE's CLAP file, whose state
// moves to and from its other builds.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "tests/host/clap_names.h"
#include "tests/host/host_process.h"
#include "tests/host/renders.h"
#include "tests/host/scratch.h"
#include "tests/host/tmpfs_mount.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::runHost;
using host_testing::ScratchFolder;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr size_t kFrames = 48000;

std::string gain() { return host_testing::underTest("CLAP_GAIN_FIXTURE"); }
std::string ownClap() { return host_testing::underTest("HOLLOWTIDE_CLAP_LIBRARY"); }

Audio writeInput(const ScratchFolder& folder)
{
    Audio input;
    input.samples = host_testing::testSignal(kFrames, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), input, kFloatWav);
    return input;
}

using host_testing::render;
using host_testing::sameBits;

std::string contentOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An environment variable set for one scope, and given back its value afterwards.
class Setting {
public:
    Setting(const char* name, const std::string& value) : variable(name)
    {
        const char* before = getenv(name);
        if (before != nullptr) previous = before;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() { setenv(variable, previous.c_str(), 1); }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* variable;
    std::string previous;
};

// The factor comes in as a value event at the first frame of its block, by name or id, as
// a plain or a host value; the --at change lands on its frame (beat 1 at 120 BPM is frame
// 24000) in the middle of a block.
TEST(ClapGain, SettingsArriveAsValueEventsAtTheirFrames)
{
    ScratchFolder folder;
    const Audio input = writeInput(folder);
    const std::vector<float> byName = render(folder, "name.wav", {"--plugin", gain(), "--block", "700", "--set", "gain=0.5", "--at", "1", "7=0"});
    const std::vector<float> byHostValue =
        render(folder, "normalized.wav", {"--plugin", gain(), "--set-normalized", "7=0.25", "--at", "1", "Gain=0"});
    ASSERT_EQ(byName.size(), input.samples.size());
    EXPECT_TRUE(sameBits(byName, byHostValue));
    for (size_t k = 0; k < byName.size(); ++k) {
        const float expected = k < 2 * 24000 ? 0.5f * input.samples[k] : 0.0f;
        ASSERT_EQ(byName[k], expected) << "sample " << k;
    }
}

TEST(ClapGain, StateFileHoldsThePluginsOwnBytes)
{
    ScratchFolder folder;
    const Audio input = writeInput(folder);
    render(folder, "saved.wav", {"--plugin", gain(), "--set", "gain=0.25", "--save-state", folder.path("gain.state")});
    const double quarter = 0.25;
    EXPECT_EQ(contentOf(folder.path("gain.state")), std::string(reinterpret_cast<const char*>(&quarter), sizeof quarter));
    const std::vector<float> loaded = render(folder, "loaded.wav", {"--plugin", gain(), "--state", folder.path("gain.state")});
    ASSERT_EQ(loaded.size(), input.samples.size());
    EXPECT_EQ(loaded[1000], 0.25f * input.samples[1000]);
    const HostRun info = runHost({"info", "--plugin", gain(), "--state", folder.path("gain.state")});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Gain float 0.00 x .. 2.00 x 1.00 x  0.25 x"), std::string::npos) << info.out;

    // Bytes the plug-in refuses: the host says so, and writes nothing.
    std::ofstream(folder.path("short.state")) << "abc";
    const HostRun refused = runHost({"render", folder.path("in.wav"), folder.path("refused.wav"), "--plugin", gain(),
                                     "--state", folder.path("short.state")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("short.state was not restored: Test Gain refused it"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path("refused.wav")));
}

TEST(ClapGain, HasNoPresetsToListOrLoad)
{
    ScratchFolder folder;
    writeInput(folder);
    const HostRun list = runHost({"info", "--presets", "--plugin", gain()});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Test Gain has no presets\n");
    const HostRun load = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", gain(), "--preset", "Warm"});
    EXPECT_EQ(load.status, 1) << load.err;
    EXPECT_EQ(load.err, "hollowtide-host: --preset Warm: Test Gain loads no presets\n");
}

// By its file's name, with or without .clap and in any case, in CLAP_PATH alone when that
// is set, else in ~/.clap. The folders lie on a tmpfs where one can be mounted: a 32-bit
// guest of qemu-user cannot list a folder on ext4.
TEST(ClapLookup, FindsAFileByNameInClapPathAloneElseInTheHomeFolder)
{
    ScratchFolder folder;
    const host_testing::TmpfsMount tree(folder.path("tree"), 1024);
    if (!tree.mounted() && host_testing::underTest("HOLLOWTIDE_LV2_SCANS") != "1")
        GTEST_SKIP() << "a 32-bit guest lists folders on a tmpfs only, and none can be mounted here";
    const auto at = [&folder](const std::string& name) { return folder.path("tree/" + name); };
    std::filesystem::create_directories(at("path/sub"));
    std::filesystem::create_directories(at("home/.clap"));
    std::filesystem::copy_file(gain(), at("path/sub/Path_Gain.clap"));
    std::filesystem::copy_file(gain(), at("home/.clap/home_gain.clap"));
    const Setting home("HOME", at("home"));
    {
        const Setting path("CLAP_PATH", at("nowhere") + ":" + at("path"));
        for (const char* name : {"path_gain", "PATH_GAIN.clap"}) {
            const HostRun found = runHost({"info", "--plugin", name});
            EXPECT_EQ(found.status, 0) << found.err;
            EXPECT_EQ(found.out.substr(0, found.out.find('\n')),
                      "Test Gain by HOLLOW TIDE tests (" + at("path/sub/Path_Gain.clap") + ")");
        }
        const HostRun hidden = runHost({"info", "--plugin", "home_gain"});
        EXPECT_EQ(hidden.status, 1);
        EXPECT_NE(hidden.err.find("no plug-in named 'home_gain'"), std::string::npos) << hidden.err;
        EXPECT_NE(hidden.err.find("CLAP: " + at("nowhere") + ", " + at("path")), std::string::npos) << hidden.err;
    }
    const Setting path("CLAP_PATH", "");
    const HostRun found = runHost({"info", "--plugin", "home_gain"});
    EXPECT_EQ(found.status, 0) << found.err;
}

// A chunk saved by the CLAP file loads into the VST 2.x library, and a program file or LV2
// state of the other builds into the CLAP file: each then renders the settings it holds.
TEST(ClapHostState, MovesBetweenTheBuilds)
{
    ScratchFolder folder;
    writeInput(folder);
    const std::vector<std::string> settings = {"--set", "depth=30", "--set", "shape=Hard", "--set", "threshold=-9"};
    std::vector<std::string> clapSettings = host_testing::withClapNames(settings);
    clapSettings.insert(clapSettings.end(), {"--plugin", ownClap(), "--save-state", folder.path("clap.chunk")});
    std::vector<std::string> vstSettings = settings;
    vstSettings.insert(vstSettings.end(), {"--save-state", folder.path("vst.fxp")});
    std::vector<std::string> lv2Settings = settings;
    lv2Settings.insert(lv2Settings.end(), {"--plugin", host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"), "--save-state",
                                           folder.path("lv2.ttl")});
    const std::vector<float> expected = render(folder, "clap.wav", clapSettings);
    EXPECT_TRUE(sameBits(render(folder, "vst.wav", vstSettings), expected));
    render(folder, "lv2.wav", lv2Settings);

    EXPECT_TRUE(sameBits(render(folder, "vst_from_clap.wav", {"--state", folder.path("clap.chunk")}), expected));
    for (const char* file : {"vst.fxp", "lv2.ttl", "clap.chunk"})
        EXPECT_TRUE(sameBits(render(folder, std::string("clap_from_") + file + ".wav",
                                    {"--plugin", ownClap(), "--state", folder.path(file)}),
                             expected))
            << file;
    EXPECT_FALSE(sameBits(render(folder, "untouched.wav", {"--plugin", ownClap()}), expected));
}

// The factory presets through the preset-discovery factory and the preset-load extension,
// and the VST 2.x build's program files, give what the VST 2.x build gives.
TEST(ClapHostPresets, LoadAsTheVst2BuildsDo)
{
    ScratchFolder folder;
    writeInput(folder);
    for (const char* preset : {"triplet stutter", "kick-duck.fxp"}) {
        const std::vector<float> vst = render(folder, "vst.wav", {"--preset", preset, "--set", "mix=60"});
        EXPECT_TRUE(sameBits(render(folder, "clap.wav", {"--plugin", ownClap(), "--preset", preset, "--set", "mix=60"}), vst))
            << preset;
    }
    const HostRun unknown = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", ownClap(),
                                     "--preset", "Tidal"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.starts_with("hollowtide-host: --preset Tidal: no such preset; the presets are Default, Kick Duck, "))
        << unknown.err;
}

TEST(ClapHostInfo, ShowsIdsFlagsPortsPresetsAndLatency)
{
    const HostRun run = runHost({"info", "--json", "--plugin", ownClap()});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out);
    EXPECT_EQ(info["format"], "CLAP");
    EXPECT_EQ(info["id"], "org.lorvane.hollowtide");
    EXPECT_EQ(info["latency"], 64);
    EXPECT_EQ(info["inputPorts"][0]["channels"], 2);
    EXPECT_EQ(info["presets"].size(), 13u);
    EXPECT_EQ(info["presets"][1]["name"], "Kick Duck");
    ASSERT_EQ(info["parameters"].size(), 25u);
    const nlohmann::json& rate = info["parameters"][2];
    EXPECT_EQ(rate["kind"], "choice");
    EXPECT_EQ(rate["flags"], nlohmann::json({"stepped", "automatable", "enum"}));
    EXPECT_EQ(rate["display"], "1/4");
    EXPECT_EQ(info["parameters"][24]["flags"], nlohmann::json({"read-only"}));

    ScratchFolder folder;
    writeInput(folder);
    const HostRun meter = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", ownClap(), "--set", "24=-3"});
    EXPECT_EQ(meter.status, 2);
    EXPECT_EQ(meter.err, "hollowtide-host: parameter '24' is read-only: the plug-in reports it\n");
}

}  // namespace
