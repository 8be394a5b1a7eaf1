// SPDX-License-Identifier: MIT
// LV2 state files through the real binary: the settings given after a state apply as they
// do for the VST 2.x build, and a state that cannot be restored whole is refused (exit 1,
// nothing written) in render and info.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/renders.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::runHost;
using host_testing::ScratchFolder;

// The input holds 32-bit float samples and the renders take IN's format when no other is asked
// for, so two outputs can be compared bit by bit with no rounding or dither between them.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Given after --plugin, this path makes the host load the LV2 build. The renders here without
// --plugin are those of the VST 2.x build.
std::string bundle() { return host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"); }

// Has to run before the first render in a test, as the commands take in.wav from the scratch
// folder as IN. Both builds then process the same 30000 stereo frames.
void writeInput(const ScratchFolder& folder)
{
    Audio input;
    input.samples = host_testing::testSignal(30000, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), input, kFloatWav);
}

using host_testing::render;
using host_testing::sameBits;

// One list of options given to both builds, so a case passes when they agree with each other and
// not with a stored result.
struct AfterStateCase {
    const char* name;
    std::vector<std::string> options;  // after --state, or with --preset when preset is true
    // When true, no state is saved or loaded, and the test ends before the part where the builds
    // swap files.
    bool preset;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure prints the raw bytes of the struct.
void PrintTo(const AfterStateCase& c, std::ostream* os) { *os << c.name; }

class Lv2AfterState : public testing::TestWithParam<AfterStateCase> {};

// A state saved with depth 10, then the depth set back to its default of 75 (the value
// the port held before the restore): both builds render depth 75, from either build's
// state file.
TEST_P(Lv2AfterState, SettingsApplyAsForVst2)
{
    const AfterStateCase& c = GetParam();
    ScratchFolder folder;
    writeInput(folder);
    std::vector<std::string> vst = c.options;
    std::vector<std::string> lv2 = c.options;
    // Each build saves its own file from the same two settings. Shape is saved along with depth so
    // that a case which sets only depth back to 75 still has shape=Hard from the state, and so
    // cannot be mistaken for a render with the defaults.
    if (!c.preset) {
        render(folder, "vst_state.wav", {"--set", "depth=10", "--set", "shape=Hard", "--save-state", folder.path("s10.fxp")});
        render(folder, "lv2_state.wav",
               {"--plugin", bundle(), "--set", "depth=10", "--set", "shape=Hard", "--save-state", folder.path("s10.ttl")});
        // The state goes in front of the case's options because the test is about what follows it:
        // SetBackToTheValueBeforeTheState becomes --state s10.fxp --set depth=75.
        vst.insert(vst.begin(), {"--state", folder.path("s10.fxp")});
        lv2.insert(lv2.begin(), {"--state", folder.path("s10.ttl")});
    }
    lv2.insert(lv2.end(), {"--plugin", bundle()});
    // The VST 2.x render is the reference for the other renders of this case.
    const std::vector<float> expected = render(folder, "vst.wav", vst);
    EXPECT_TRUE(sameBits(render(folder, "lv2.wav", lv2), expected));
    // Keeps the case from passing for the wrong reason: if both builds ignored the options they
    // would both render the defaults and agree.
    EXPECT_FALSE(sameBits(render(folder, "untouched.wav", {"--plugin", bundle()}), expected));
    if (c.preset) return;
    // Each build given the other's file: the LV2 build the program file, the VST 2.x build
    // the LV2 state.
    std::vector<std::string> lv2FromProgram = c.options;
    // Both state files hold the same two settings, so the one expected render serves all four
    // pairings of build and file.
    lv2FromProgram.insert(lv2FromProgram.begin(), {"--state", folder.path("s10.fxp")});
    lv2FromProgram.insert(lv2FromProgram.end(), {"--plugin", bundle()});
    std::vector<std::string> vstFromLv2State = c.options;
    vstFromLv2State.insert(vstFromLv2State.begin(), {"--state", folder.path("s10.ttl")});
    EXPECT_TRUE(sameBits(render(folder, "lv2_from_fxp.wav", lv2FromProgram), expected));
    EXPECT_TRUE(sameBits(render(folder, "vst_from_ttl.wav", vstFromLv2State), expected));
}

// The cases change a value after the restore in two ways, with --set and with --at 0 at the start
// of the render. The preset cases do the same with a preset in place of the state, named once by
// its title and once by its file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lv2AfterState,
    testing::Values(AfterStateCase{"NothingAfter", {}, false},
                    AfterStateCase{"SetBackToTheValueBeforeTheState", {"--set", "depth=75"}, false},
                    AfterStateCase{"AtTheStartBackToTheValueBeforeTheState", {"--at", "0", "depth=75"}, false},
                    AfterStateCase{"SetBothBack", {"--set", "depth=75", "--set", "shape=Gentle"}, false},
                    AfterStateCase{"PresetThenSetBackToTheDefault", {"--preset", "Kick Duck", "--set", "depth=75"}, true},
                    AfterStateCase{"PresetByItsProgramFileName", {"--preset", "kick-duck.fxp", "--set", "depth=60"}, true}),
    host_testing::CaseName());

TEST(Lv2InfoState, ShowsTheValuesTheStateHolds)
{
    ScratchFolder folder;
    writeInput(folder);
    render(folder, "out.wav", {"--plugin", bundle(), "--set", "depth=10", "--save-state", folder.path("s10.ttl")});
    const HostRun run = runHost({"info", "--json", "--plugin", bundle(), "--state", folder.path("s10.ttl")});
    // This has to stop the test, since parsing the empty or partial output of a failed run would
    // throw and hide the host's own message.
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json info = nlohmann::json::parse(run.out);
    // Parameters are listed by index from 0, so depth is the second. Checking the id first makes a
    // change of order fail here and not as a puzzling value.
    EXPECT_EQ(info["parameters"][1]["id"], "depth");
    // An exact comparison works for the LV2 state, as 10 has an exact binary form. The program
    // file below needs a tolerance.
    EXPECT_EQ(info["parameters"][1]["value"], 10.0);
    // The VST 2.x build's program file shows the same values (its chunk holds each as the
    // plain value of the stored host value, which may differ in the last bits).
    render(folder, "vst.wav", {"--set", "depth=10", "--save-state", folder.path("s10.fxp")});
    // The LV2 build is loaded here as well, so the two listings differ only in the file the values
    // came from.
    const HostRun program = runHost({"info", "--json", "--plugin", bundle(), "--state", folder.path("s10.fxp")});
    ASSERT_EQ(program.status, 0) << program.err;
    const nlohmann::json fromProgram = nlohmann::json::parse(program.out)["parameters"];
    // The loop below indexes both arrays by the size of one, and reading a const JSON array past
    // its end is undefined, so unequal sizes must end the test here.
    ASSERT_EQ(fromProgram.size(), info["parameters"].size());
    for (size_t i = 0; i < fromProgram.size(); ++i)
        EXPECT_NEAR(fromProgram[i]["value"].get<double>(), info["parameters"][i]["value"].get<double>(), 1e-4)
            << fromProgram[i]["id"];
}

// A case makes its broken file by one edit to a state the host has just saved, so the rest of the
// file is as the host wrote it.
struct BrokenStateCase {
    const char* name;
    // From the text of a state the host saved, and where its chunk's base64 text lies.
    std::string (*broken)(const std::string& state, size_t chunkStart, size_t chunkLength);
    // What follows the file's path in the error line, which is why each text begins with a space.
    const char* message;
};

void PrintTo(const BrokenStateCase& c, std::ostream* os) { *os << c.name; }

// Replaces the length characters at start and keeps the rest, so the quotes and the type after the
// chunk stay in place even if the new chunk is shorter or longer. With a state of """AAAA""",
// start 3 and length 4, a chunk of BB gives """BB""".
std::string withChunk(const std::string& state, size_t start, size_t length, const std::string& chunk)
{
    return state.substr(0, start) + chunk + state.substr(start + length);
}

class Lv2BrokenState : public testing::TestWithParam<BrokenStateCase> {};

TEST_P(Lv2BrokenState, IsRefusedAndNothingIsWritten)
{
    const BrokenStateCase& c = GetParam();
    ScratchFolder folder;
    writeInput(folder);
    render(folder, "out.wav", {"--plugin", bundle(), "--set", "depth=10", "--save-state", folder.path("good.ttl")});
    const std::string state = host_testing::fileBytes(folder.path("good.ttl"));
    // Turtle's delimiter for a long string, which encloses the chunk's base64 text.
    const std::string open = "\"\"\"";
    // start is just past the first long-string delimiter, and end is at the delimiter that is
    // followed by the base64 type. The chunk must therefore be the first long string in the file
    // for the two to enclose its text alone.
    const size_t start = state.find(open) + open.size();
    const size_t end = state.find(open + "^^xsd:base64Binary");
    ASSERT_LT(start, end) << state;
    host_testing::writeFile(folder.path("broken.ttl"), c.broken(state, start, end - start));
    // The good render and the good state go away first, so that the folder listing below shows
    // whether a refused command wrote something.
    std::remove(folder.path("out.wav").c_str());
    std::remove(folder.path("good.ttl").c_str());

    const std::vector<std::vector<std::string>> commands = {
        {"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", bundle(), "--state", folder.path("broken.ttl")},
        {"info", "--plugin", bundle(), "--state", folder.path("broken.ttl")}};
    for (const std::vector<std::string>& command : commands) {
        const HostRun run = runHost(command);
        EXPECT_EQ(run.status, 1) << command[0] << ": " << run.err;
        // One line, naming the file and why.
        EXPECT_EQ(run.err.rfind("hollowtide-host: " + folder.path("broken.ttl") + c.message, 0), 0u) << run.err;
        // The first line break is also the last character, so the message is a single line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.out, "") << command[0];
        // The whole listing is compared, so an out.wav cut short or a leftover temporary file
        // fails the case too.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"broken.ttl", "in.wav"})) << command[0];
    }
}

// Messages with "is not an LV2 state" come from reading the file, those with "was not restored"
// from the plug-in's answer to a file that could be read. The line and column in the two cut-off
// cases follow from the layout of a saved state, so a change to how the host writes one moves
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lv2BrokenState,
    testing::Values(
        BrokenStateCase{"CutOffInItsChunk",
                        [](const std::string& state, size_t start, size_t) { return state.substr(0, start + 40); },
                        " is not an LV2 state: line 75, column 76: end of file in long string"},
        BrokenStateCase{"CutOffInAPortValue", [](const std::string& state, size_t, size_t) { return state.substr(0, 300); },
                        " is not an LV2 state: line 17, column 8: expected object"},
        BrokenStateCase{"RandomBase64",
                        [](const std::string& state, size_t start, size_t length) {
                            // Well-formed base64, so it passes the reading of the file and it is
                            // the plug-in that refuses the bytes.
                            return withChunk(state, start, length, "3q2+7wAAAAC6vrq+3q2+7xEiM0RVZneImaq7zN3u/w==");
                        },
                        " was not restored: urn:lorvane:hollowtide says it refused the state"},
        BrokenStateCase{"EmptyBase64",
                        [](const std::string& state, size_t start, size_t length) { return withChunk(state, start, length, ""); },
                        " was not restored: urn:lorvane:hollowtide says it refused the state"},
        BrokenStateCase{"NoBase64",
                        [](const std::string& state, size_t start, size_t length) {
                            // Spaces and asterisks are outside the base64 alphabet, so this one is
                            // refused before the plug-in sees a chunk.
                            return withChunk(state, start, length, "not *base64* at all!");
                        },
                        " is not an LV2 state: a base64Binary value is no base64: \"not *base64* at all!\""},
        BrokenStateCase{"ChunkOfAnotherType",
                        [](const std::string& state, size_t, size_t) {
                            // Without its type the chunk becomes a plain string literal, which is
                            // still valid Turtle, so the refusal comes from the plug-in's check of
                            // the type.
                            const std::string type = "^^xsd:base64Binary";
                            return std::string(state).erase(state.find(type), type.size());
                        },
                        " was not restored: urn:lorvane:hollowtide says a value has a type it does not take"},
        // lilv reads a state from its first preset and, without one, crashes.
        BrokenStateCase{"NothingIsAPreset",
                        [](const std::string& state, size_t, size_t) {
                            // The text must match the saved state to the character: if it were not
                            // found, erase would throw std::out_of_range and the case would fail
                            // before the host runs.
                            const std::string type = "a pset:Preset ;";
                            return std::string(state).erase(state.find(type), type.size());
                        },
                        " is not an LV2 state: nothing in it is a pset:Preset"},
        BrokenStateCase{"AppliesToAText",
                        [](const std::string& state, size_t, size_t) {
                            // The plug-in's URI turns from a resource into a quoted text with the
                            // same letters, so the state no longer names a plug-in although the
                            // URI can still be read in it.
                            const std::string owner = "<urn:lorvane:hollowtide> ;";
                            return std::string(state).replace(state.find(owner), owner.size(), "\"urn:lorvane:hollowtide\" ;");
                        },
                        " is a state of no plug-in, not of urn:lorvane:hollowtide"}),
    host_testing::CaseName());

}  // namespace
