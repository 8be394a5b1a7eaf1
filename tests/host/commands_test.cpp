// SPDX-License-Identifier: MIT
// info, demo, --help and --version of the real binary.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include <utility>

#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::HostRun;
using host_testing::runHost;

// Runs the host's info, demo, bench, help and version commands as a user would, and checks exit
// status, printed text and written files. Each test starts its own process through runHost, and
// underTest supplies the paths of the builds to load. Some tests set COLUMNS or LV2_PATH in this
// process for the host to inherit, and clear them again for the tests that follow.
TEST(Info, JsonGivesIdentityAndParameterTable)
{
    const HostRun run = runHost({"info", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out);
    EXPECT_EQ(info["name"], "HOLLOW TIDE");
    EXPECT_EQ(info["vendor"], "Lorvane");
    // The number is the codes of the four characters below, the first in the highest byte: 'Lv1T'
    // is 0x4C763154, or 1282814292.
    EXPECT_EQ(info["uniqueId"], 1282814292u);
    EXPECT_EQ(info["uniqueIdText"], "Lv1T");
    EXPECT_EQ(info["version"], 1100);
    EXPECT_EQ(info["latency"], 64);
    EXPECT_EQ(info["inputs"], 2);
    EXPECT_EQ(info["outputs"], 2);
    EXPECT_EQ(info["category"], "effect");
    EXPECT_EQ(info["canDo"]["receiveVstTimeInfo"], "yes");
    EXPECT_EQ(info["canDo"]["bypass"], "no");
    EXPECT_EQ(info["descriptor"], true);
    // The checks below pick parameters by position, so the count is asserted first; 23 parameters
    // have the indices 0 to 22.
    ASSERT_EQ(info["parameters"].size(), 23u);
    const nlohmann::json& rate = info["parameters"][2];
    EXPECT_EQ(rate["id"], "rate");
    EXPECT_EQ(rate["name"], "Rate");
    EXPECT_EQ(rate["kind"], "choice");
    EXPECT_EQ(rate["choices"].size(), 7u);
    EXPECT_EQ(rate["display"], "1/4");
    const nlohmann::json& depth = info["parameters"][1];
    EXPECT_EQ(depth["unit"], "%");
    EXPECT_EQ(depth["min"], 0.0);
    EXPECT_EQ(depth["max"], 100.0);
    EXPECT_EQ(depth["default"], 75.0);
    EXPECT_EQ(depth["display"], "75.0");
}

TEST(Info, JsonGivesEveryRangeTheTableShows)
{
    const nlohmann::json ours = nlohmann::json::parse(runHost({"info", "--json"}).out);
    // Parsed JSON is compared by value, so neither the order of keys nor the spacing of the host's
    // output matters.
    EXPECT_EQ(ours["parameters"][1]["range"], nlohmann::json::parse(R"({"min": 0.0, "max": 100.0, "unit": "%"})"));
    EXPECT_EQ(ours["parameters"][2]["range"]["labels"],
              nlohmann::json::parse(R"(["1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"])"));
    EXPECT_EQ(ours["parameters"][9]["range"]["labels"], nlohmann::json::parse(R"(["Off", "On"])"));
    // A plug-in without a descriptor: only its host values' range is known.
    const HostRun foreign = runHost({"info", "--json", "--plugin", host_testing::underTest("PASSTHROUGH_LIBRARY")});
    // Parsing throws on text that is not JSON, so a failed run stops here with the host's own
    // message instead.
    ASSERT_EQ(foreign.status, 0) << foreign.err;
    EXPECT_EQ(nlohmann::json::parse(foreign.out)["parameters"][0]["range"],
              nlohmann::json::parse(R"({"min": 0, "max": 1, "hostValue": true})"));
}

TEST(Info, TextNamesTheIdentityAndEveryParameter)
{
    const HostRun run = runHost({"info"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("HOLLOW TIDE by Lorvane"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unique id   1282814292 'Lv1T'"), std::string::npos);
    EXPECT_NE(run.out.find("latency     64 frames"), std::string::npos);
    // The index column is left-aligned and two wide: one space follows 22, while two follow 3 in
    // the table test below.
    EXPECT_NE(run.out.find("  22 point_8"), std::string::npos);
}

// The parameter table, the lines after the blank one, as wide as COLUMNS says (80 where it
// is not set and the output is no terminal); a list of labels wraps within its column.
std::vector<std::string> tableLines(const char* columns)
{
    // With a null pointer nothing is set here. The variable is cleared right after the run, so one
    // call's width does not carry over to the next.
    if (columns != nullptr) setenv("COLUMNS", columns, 1);
    const HostRun run = runHost({"info"});
    unsetenv("COLUMNS");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    const size_t table = run.out.find("\n\n");
    // Starts just past the two line breaks. Without a blank line in the output the first condition
    // ends the loop at once, before the wrapped-around index is used, and the result is empty.
    for (size_t at = table + 2; table != std::string::npos && at < run.out.size();) {
        const size_t end = run.out.find('\n', at);
        lines.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST(Info, TableFitsTheReadersWidth)
{
    // The first pair names its type in full because the loop's list takes its element type from
    // it; the second is then converted.
    for (const auto& [columns, width] : {std::pair<const char*, size_t>{nullptr, 80}, {"70", 70}}) {
        const std::vector<std::string> lines = tableLines(columns);
        // The header and 23 parameters make 24 lines, so more than 24 means that at least one row
        // wrapped.
        ASSERT_GT(lines.size(), 24u);
        for (const std::string& line : lines) EXPECT_LE(line.size(), width) << line;
        // rfind with position 0 looks only at the start of the line, which makes it a test for a
        // prefix.
        const auto shape = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("  3  shape", 0) == 0;
        });
        ASSERT_NE(shape, lines.end());
        // Custom has to move off the row's first line at both widths, so shape[1], the line after
        // it, is a continuation.
        EXPECT_EQ(shape->find("Custom"), std::string::npos) << *shape;
        // The wrapped labels stand in the range column.
        EXPECT_EQ(shape[1].find_first_not_of(' '), shape->find("Gentle")) << shape[1];
    }
    const std::vector<std::string> wide = tableLines("200");
    // At 200 columns nothing wraps, which leaves exactly one line for the header and one for each
    // parameter.
    EXPECT_EQ(wide.size(), 24u);
    EXPECT_NE(std::find(wide.begin(), wide.end(),
                        "  3  shape       Shape        -    choice Gentle Classic Hard Swell Custom Classic Classic"),
              wide.end());
}

TEST(Commands, HelpAndVersionExitZero)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"info", "--help"}, {"render", "--help"}, {"demo", "--help"}}) {
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 0) << arguments[0];
        EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
    }
    // The manual page is made from --help-all: it holds every command's own options.
    const HostRun all = runHost({"--help-all"});
    EXPECT_EQ(all.status, 0);
    for (const char* option : {"--json", "--save-state", "--signal"})
        EXPECT_NE(all.out.find(option), std::string::npos) << option << " in " << all.out;
    const HostRun version = runHost({"--version"});
    EXPECT_EQ(version.status, 0);
    // The two literals are joined with the macro by the compiler, so HOLLOWTIDE_VERSION must be
    // defined as a string literal.
    EXPECT_EQ(version.out, "hollowtide-host " HOLLOWTIDE_VERSION "\n");
}

TEST(Demo, WritesTheLoopThreeRendersAndAPicture)
{
    host_testing::ScratchFolder folder;
    const HostRun run = runHost({"demo", folder.path("demo")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Latency 64 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1/8 Hard, depth 100 %"), std::string::npos);
    const host_testing::Audio input = host_testing::readAudio(folder.path("demo/input.wav"));
    // 4 * 4 * 24000 is 384000 frames. The renders below must have as many, despite the plug-in's
    // latency of 64 frames, yet differ in their samples.
    EXPECT_EQ(input.frames(), 4u * 4u * 24000u);
    for (const char* name : {"default.wav", "eighth-hard.wav", "dotted-swell.wav"}) {
        const host_testing::Audio output = host_testing::readAudio(folder.path("demo/") + name);
        EXPECT_EQ(output.frames(), input.frames()) << name;
        EXPECT_NE(output.samples, input.samples) << name;
    }
    const std::string svg = host_testing::fileBytes(folder.path("demo/levels.svg"));
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("1/4D Swell"), std::string::npos);
}

// bench times plug-ins of every format side by side, VST 2.x instances among them, and
// finds each build's threshold to lower.
TEST(Bench, TimesEachFormatOfOursAgainstTheFirst)
{
    // The VST 2.x build is found by its name beside the host binary. Folder order is unspecified,
    // so with several matches the last one visited is used.
    std::string library;
    const std::filesystem::path built = std::filesystem::path(host_testing::underTest("HOLLOWTIDE_HOST")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename().string().starts_with("hollowtide-") && entry.path().extension() == ".so")
            library = entry.path().string();
    ASSERT_FALSE(library.empty()) << "no VST 2.x build beside the host";
    // The order matters twice: the first entry is the one the ratios refer to, and the rows of the
    // output follow this order.
    const std::vector<std::string> plugins = {
        library, host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"),
        host_testing::underTest("HOLLOWTIDE_VST3_BUNDLE"), host_testing::underTest("HOLLOWTIDE_CLAP_LIBRARY")};
    std::vector<std::string> arguments = {"bench"};
    arguments.insert(arguments.end(), plugins.begin(), plugins.end());
    arguments.insert(arguments.end(), {"--block", "64", "--rounds", "1", "--signal", "noise", "silence"});
    const HostRun run = runHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with("plug-in")) << line;
    // The output is grouped by signal, then by plug-in: 2 signals times 4 plug-ins give 8 rows
    // after the header.
    for (const char* signal : {"noise", "silence"}) {
        for (const std::string& plugin : plugins) {
            ASSERT_TRUE(std::getline(lines, line)) << run.out;
            std::istringstream fields(line);
            std::string name, block, shownSignal;
            double nanosPerFrame = 0.0, ratio = 0.0;
            // Splits the row at white space. A number that is absent or unreadable leaves zero,
            // which the checks below reject.
            fields >> name >> block >> shownSignal >> nanosPerFrame >> ratio;
            // Rows show only the last part of the path. Without a slash, npos + 1 wraps to 0 and
            // the whole string is compared.
            EXPECT_EQ(name, plugin.substr(plugin.find_last_of('/') + 1)) << line;
            EXPECT_EQ(block, "64");
            EXPECT_EQ(shownSignal, signal);
            EXPECT_GT(nanosPerFrame, 0.0) << line;
            // The first plug-in is measured against itself, so its ratio is exactly 1. The others
            // depend on the machine and are not checked.
            if (plugin == plugins.front()) {
                EXPECT_EQ(ratio, 1.0) << line;
            }
        }
    }
    // A ninth row would be one too many.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The LV2 build renders the demo to the same bits, named by its bundle or, where lilv
// scans LV2_PATH, by its URI; so do the VST 3 and the CLAP build.
TEST(Demo, ThroughTheLv2Vst3AndClapBuildsWritesTheSameFiles)
{
    host_testing::ScratchFolder folder;
    const std::string bundle = host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE");
    // The VST 2.x run must stay first: it writes the files in vst that all later runs are compared
    // with. Element 1 of each run is its output folder, which the loop relies on.
    std::vector<std::vector<std::string>> runs = {
        {"demo", folder.path("vst")},
        {"demo", folder.path("bundle"), "--plugin", bundle},
        {"demo", folder.path("vst3"), "--plugin", host_testing::underTest("HOLLOWTIDE_VST3_BUNDLE")},
        {"demo", folder.path("clap"), "--plugin", host_testing::underTest("HOLLOWTIDE_CLAP_LIBRARY")}};
    if (host_testing::underTest("HOLLOWTIDE_LV2_SCANS") == "1") {
        // LV2_PATH lists folders that hold bundles, not bundles themselves, so the last part is
        // cut off: /x/y.lv2 gives /x.
        setenv("LV2_PATH", bundle.substr(0, bundle.rfind('/')).c_str(), 1);
        runs.push_back({"demo", folder.path("uri"), "--plugin", "urn:lorvane:hollowtide"});
    }
    for (const std::vector<std::string>& arguments : runs) {
        const HostRun run = runHost(arguments);
        // Stops at the first build that fails, since its files could not be compared.
        ASSERT_EQ(run.status, 0) << arguments[1] << ": " << run.err;
        EXPECT_NE(run.out.find("Latency 64 frames"), std::string::npos) << run.out;
        for (const char* name : {"default.wav", "eighth-hard.wav", "dotted-swell.wav"})
            EXPECT_EQ(host_testing::readAudio(arguments[1] + "/" + name).samples,
                      host_testing::readAudio(folder.path("vst/") + name).samples)
                << arguments[1] << "/" << name;
    }
    // Does nothing where the variable was not set.
    unsetenv("LV2_PATH");
}

}  // namespace
