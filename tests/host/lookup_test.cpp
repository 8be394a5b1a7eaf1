// SPDX-License-Identifier: MIT
// Lookups by name among libraries that crash, hang, exit or babble when they are asked
// their names: each is asked in a process of its own, named when it fails, and passed
// over; a name that two plug-ins share is refused with both named. The scan forks a
// process per library, so these cases run only where the host is not under an emulator:
// a process forked under qemu-user can hang before its first instruction on some kernels.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

namespace fs = std::filesystem;
using host_testing::HostRun;
using host_testing::runHost;
using host_testing::ScratchFolder;

constexpr const char* kUri = "urn:lorvane:hollowtide";

// A lookup in folders of the test's own: VST_PATH, VST3_PATH, HOME and LV2_PATH in the
// scratch folder.
class LookupFolders : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(vst);
        fs::create_directory(folder.path("lv2"));
        fs::create_directory(folder.path("vst3"));
            setenv("VST_PATH", vst.c_str(), 1);
        setenv("VST3_PATH", folder.path("vst3").c_str(), 1);
        setenv("HOME", folder.path("home").c_str(), 1);
        setenv("LV2_PATH", folder.path("lv2").c_str(), 1);
    }

    ScratchFolder folder;
    const std::string vst = folder.path("vst");
};

// Lookups that ask this target's libraries their names.
class Lookup : public LookupFolders {
protected:
    void SetUp() override
    {
        if (host_testing::hostIsEmulated())
            GTEST_SKIP() << "the lookup forks a process per library, and a process forked under qemu-user can hang";
        LookupFolders::SetUp();
        // An instrumented host's child ends by the library's own crash or exit, not by an
        // AddressSanitizer report.
        setenv("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0", 1);
    }

    // The failing libraries in VST_PATH, each under its own name.
    void installFailingLibraries() const
    {
        std::istringstream list(host_testing::underTest("SCAN_FIXTURES"));
        for (std::string library; std::getline(list, library, ':');)
            fs::copy_file(library, vst + "/" + fs::path(library).filename().string());
    }

    // Each failing library gets one line that names it and what it did, in the order of
    // their paths; the junk printer answers properly and is named nowhere, and none of its
    // output reaches the host's. Lines about the installed plug-ins outside VST_PATH, which
    // an LV2 lookup asks too, are not this test's.
    void expectFailuresNamed(const HostRun& run) const
    {
        std::string expected;
        for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
                 {"hostile_abort_in_entry.so", "was ended by signal 6 (Aborted) when asked its name"},
                 {"hostile_crash_in_entry.so", "was ended by signal 11 (Segmentation fault) when asked its name"},
                 {"hostile_crash_on_load.so", "was ended by signal 11 (Segmentation fault) when asked its name"},
                 {"hostile_exit_in_entry.so", "exited with status 0 when asked its name"},
                 {"hostile_hang_in_entry.so", "did not answer within 10 s"}})
            expected += "hollowtide-host: skipped " + vst + "/" + file + ": it " + reason + "\n";
        std::string ours;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" " + vst + "/") != std::string::npos) ours += line + "\n";
        EXPECT_EQ(ours, expected) << run.err;
        EXPECT_EQ(run.out.find("Y HOLLOW TIDE"), std::string::npos);
        EXPECT_EQ(run.err.find("debug:"), std::string::npos);
    }
};

TEST_F(Lookup, FindsTheVstPluginPastLibrariesThatFail)
{
    installFailingLibraries();
    fs::copy_file(HOLLOWTIDE_LIBRARY, vst + "/zz_effect.so");
    const HostRun run = runHost({"info", "--plugin", "hollow tide"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("HOLLOW TIDE by Lorvane (" + vst + "/zz_effect.so)\n")) << run.out;
    expectFailuresNamed(run);
}

TEST_F(Lookup, FindsTheLv2PluginPastLibrariesThatFail)
{
    installFailingLibraries();
    const std::string bundle = host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE");
    fs::copy(bundle, folder.path("lv2/hollowtide.lv2"));
    const HostRun run = runHost({"info", "--plugin", "HOLLOW TIDE", "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(kUri), std::string::npos) << run.out;
    expectFailuresNamed(run);
}

// The junk printer reports "Hostile"; a second file of it in the same folder makes the
// name ambiguous, the same file under a second name does not, and a second folder's is
// hidden by the first's.
TEST_F(Lookup, TwoVstLibrariesOfOneNameInAFolderAreAmbiguous)
{
    const std::string hostile = host_testing::underTest("PASSTHROUGH_LIBRARY");
    fs::copy_file(hostile, vst + "/first.so");
    fs::create_symlink(vst + "/first.so", vst + "/link.so");
    const HostRun single = runHost({"info", "--plugin", "hostile"});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_TRUE(single.out.starts_with("Hostile")) << single.out;

    fs::create_directory(folder.path("later"));
    fs::copy_file(hostile, folder.path("later/other.so"));
    setenv("VST_PATH", (vst + ":" + folder.path("later")).c_str(), 1);
    const HostRun hidden = runHost({"info", "--plugin", "hostile"});
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_NE(hidden.out.find("(" + vst + "/first.so)"), std::string::npos) << hidden.out;

    fs::create_directory(vst + "/sub");
    fs::copy_file(hostile, vst + "/sub/second.so");
    const HostRun ambiguous = runHost({"info", "--plugin", "hostile"});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_EQ(ambiguous.err, "hollowtide-host: the name 'hostile' is ambiguous: " + vst + "/first.so, " + vst +
                                 "/sub/second.so answer to it; name the library's path\n");
    EXPECT_EQ(ambiguous.out, "");
}

// A search variable that is set names the only folders searched: the plug-in in HOME's
// folder is found only without it. (Each is found without a process per library.)
TEST_F(LookupFolders, ASetSearchPathIsSearchedAlone)
{
    struct Case {
        const char* variable;
        std::string plugin;
        const char* shown;  // how info's first line starts
    };
    fs::create_directories(folder.path("home/.vst"));
    fs::copy_file(host_testing::underTest("PASSTHROUGH_LIBRARY"), folder.path("home/.vst/zz_effect.so"));
    std::vector<Case> cases = {{"VST_PATH", "zz_effect", "Hostile"}};
    if (host_testing::underTest("HOLLOWTIDE_LV2_SCANS") == "1") {
        fs::create_directories(folder.path("home/.lv2"));
        fs::copy(host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"), folder.path("home/.lv2/hollowtide.lv2"));
        cases.push_back({"LV2_PATH", kUri, "HOLLOW TIDE by Lorvane"});
        // The bundles are found by listing the folders, which a 32-bit guest cannot do here.
        fs::create_directories(folder.path("home/.vst3"));
        fs::copy(host_testing::underTest("HOLLOWTIDE_VST3_FIXTURES") + "/gain.vst3", folder.path("home/.vst3/gain.vst3"),
                 fs::copy_options::recursive);
        cases.push_back({"VST3_PATH", "GAIN", "Fixture Gain by Test Fixtures"});
    }
    for (const Case& c : cases) {
        const HostRun hidden = runHost({"info", "--plugin", c.plugin});
        EXPECT_NE(hidden.status, 0) << c.variable << ": " << hidden.out;
        EXPECT_EQ(hidden.out, "") << c.variable;
        const std::string kept = std::getenv(c.variable);
        unsetenv(c.variable);
        const HostRun found = runHost({"info", "--plugin", c.plugin});
        setenv(c.variable, kept.c_str(), 1);
        EXPECT_EQ(found.status, 0) << c.variable << ": " << found.err;
        EXPECT_TRUE(found.out.starts_with(c.shown)) << c.variable << ": " << found.out;
    }
}

// Found by their Turtle alone, without a process per library: on every target where lilv scans.
TEST_F(LookupFolders, TwoLv2PluginsOfOneNameAreAmbiguous)
{
    if (host_testing::underTest("HOLLOWTIDE_LV2_SCANS") != "1") GTEST_SKIP() << "lilv cannot scan LV2_PATH here";
    const std::string bundle = host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE");
    fs::copy(bundle, folder.path("lv2/a.lv2"));
    fs::copy(bundle, folder.path("lv2/b.lv2"));
    // The second bundle's plug-in and presets under another URI.
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path("lv2/b.lv2"))) {
        if (file.path().extension() != ".ttl") continue;
        const std::string turtle = host_testing::fileBytes(file.path());
        host_testing::writeFile(file.path(), std::regex_replace(turtle, std::regex(kUri), "urn:example:copy"));
    }
    const HostRun run = runHost({"info", "--plugin", "Hollow Tide"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err == "hollowtide-host: the name 'Hollow Tide' is ambiguous: the LV2 plug-ins urn:example:copy, " +
                               std::string(kUri) + " have it; name the URI\n" ||
                run.err == "hollowtide-host: the name 'Hollow Tide' is ambiguous: the LV2 plug-ins " +
                               std::string(kUri) + ", urn:example:copy have it; name the URI\n")
        << run.err;
    EXPECT_EQ(run.out, "");
}

// Two bundles of one name in a folder leave the choice to the user; an earlier folder's
// bundle hides a later one's. (Found by listing the folders, which a 32-bit guest cannot do
// here.)
TEST_F(LookupFolders, Vst3BundlesOfOneNameInAFolderAreAmbiguous)
{
    if (host_testing::underTest("HOLLOWTIDE_LV2_SCANS") != "1") GTEST_SKIP() << "this guest cannot list the folders";
    const std::string gain = host_testing::underTest("HOLLOWTIDE_VST3_FIXTURES") + "/gain.vst3";
    const std::string first = folder.path("vst3/gain.vst3");
    const std::string second = folder.path("vst3/sub/Gain.vst3");
    fs::create_directories(folder.path("vst3/sub"));
    fs::create_directories(folder.path("later"));
    fs::copy(gain, first, fs::copy_options::recursive);
    fs::copy(gain, folder.path("later/gain.vst3"), fs::copy_options::recursive);
    const HostRun alone = runHost({"info", "--plugin", "gain"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(alone.out.starts_with("Fixture Gain by Test Fixtures (" + first + ")\n")) << alone.out;
    fs::copy(gain, second, fs::copy_options::recursive);
    const HostRun ambiguous = runHost({"info", "--plugin", "gain.vst3"});
    EXPECT_EQ(ambiguous.status, 2);
    EXPECT_EQ(ambiguous.err, "hollowtide-host: the name 'gain.vst3' is ambiguous: the VST 3 bundles " + first + ", " +
                                 second + " have it; name the bundle's path\n");
    EXPECT_EQ(ambiguous.out, "");
    setenv("VST3_PATH", (folder.path("later") + ":" + folder.path("vst3")).c_str(), 1);
    const HostRun earlier = runHost({"info", "--plugin", "GAIN"});
    EXPECT_EQ(earlier.status, 0) << earlier.err;
    EXPECT_TRUE(earlier.out.starts_with("Fixture Gain by Test Fixtures (" + folder.path("later/gain.vst3") + ")\n"))
        << earlier.out;
}

}  // namespace
