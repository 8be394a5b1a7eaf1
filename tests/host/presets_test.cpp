// SPDX-License-Identifier: MIT
// Presets and program files through the real binary: --preset by name and by file, the
// list of installed presets, .fxp state files saved, shown and loaded, and the files it
// refuses.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::fileBytes;
using host_testing::HostRun;
using host_testing::runHost;
using host_testing::ScratchFolder;

// The factory presets that the build wrote beside the host.
std::string presetsFolder() { return host_testing::underTest("HOLLOWTIDE_PRESETS_DIR"); }

// 24000 stereo frames, half a second at 48000 Hz. The last test of the file counts on this length.
std::string writeInput(const ScratchFolder& folder)
{
    Audio input;
    input.samples = host_testing::testSignal(24000, 2, 48000.0);
    host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    return folder.path("in.wav");
}

// The samples, bit for bit (the files' headers hold the time they were written).
std::vector<uint32_t> rendered(const ScratchFolder& folder, const std::string& name, std::vector<std::string> options)
{
    // Needs writeInput to have run in the same folder. The options follow IN and OUT in the order
    // given, which matters where a --set is to change a value of a preset before it.
    std::vector<std::string> arguments = {"render", folder.path("in.wav"), folder.path(name)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const HostRun run = runHost(arguments);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has one to return.
    EXPECT_EQ(run.status, 0) << run.err;
    // A failed render gives an empty list, and two empty lists compare equal, so a caller that
    // compares two results should first know that one of them holds samples.
    if (run.status != 0) return {};
    const std::vector<float> samples = host_testing::readAudio(folder.path(name)).samples;
    std::vector<uint32_t> bits(samples.size());
    std::memcpy(bits.data(), samples.data(), samples.size() * sizeof(float));
    return bits;
}

TEST(Presets, ByNameInAnyCaseByFileAndByHandRenderTheSame)
{
    ScratchFolder folder;
    writeInput(folder);
    // Eighth Chop with one value changed after it.
    const std::vector<uint32_t> byName = rendered(folder, "name.wav", {"--preset", "eIGHTH chop", "--set", "depth=50"});
    // The preset's file stem works as a name too, without folder or extension.
    const std::vector<uint32_t> byStem = rendered(folder, "stem.wav", {"--preset", "eighth-chop", "--set", "depth=50"});
    const std::vector<uint32_t> byFile =
        rendered(folder, "file.wav", {"--preset", presetsFolder() + "/eighth-chop.fxp", "--set", "depth=50"});
    // A file's name alone is looked up in the preset folders too.
    const std::vector<uint32_t> byFileName =
        rendered(folder, "filename.wav", {"--preset", "Eighth-Chop.fxp", "--set", "depth=50"});
    // The preset's values written out by hand, with depth already at the changed 50. Parameters
    // not named here stay at their defaults, so a change to the factory preset Eighth Chop has to
    // be repeated in this list.
    const std::vector<uint32_t> byHand = rendered(folder, "hand.wav",
                                        {"--set", "rate=1/8", "--set", "shape=Hard", "--set", "depth=50", "--set",
                                         "hold=25", "--set", "recovery=30", "--set", "smoothing=1"});
    const std::vector<uint32_t> defaults = rendered(folder, "default.wav", {"--preset", "Default"});
    // Rules out the case where the renders failed and the comparisons below would hold between
    // empty lists.
    ASSERT_FALSE(byName.empty());
    EXPECT_TRUE(byName == byStem);
    EXPECT_TRUE(byName == byFile);
    EXPECT_TRUE(byName == byFileName);
    EXPECT_TRUE(byName == byHand);
    EXPECT_TRUE(defaults == rendered(folder, "plain.wav", {}));
    // Shows that the preset has an effect at all. Otherwise a host that ignored --preset and --set
    // would pass the comparisons above.
    EXPECT_FALSE(byName == defaults);
}

TEST(Presets, InfoListsEveryFactoryPreset)
{
    const HostRun run = runHost({"info", "--presets"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Goes through the effect's own table, so a preset added there is covered here without a
    // change to the test.
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        // The spaces on both sides tie the match to the name's column, so that a name inside a
        // path or as the start of a longer word does not count.
        EXPECT_NE(run.out.find("  " + std::string(preset.name) + " "), std::string::npos) << preset.name << "\n" << run.out;
        EXPECT_NE(run.out.find("/" + std::string(preset.fileStem) + ".fxp"), std::string::npos) << preset.fileStem;
    }
}

TEST(Presets, AnUnknownNameIsACommandLineErrorThatListsThePresets)
{
    ScratchFolder folder;
    writeInput(folder);
    const HostRun run = runHost({"render", folder.path("in.wav"), folder.path("out.wav"), "--preset", "Loud"});
    // Status 2 is for a mistake on the command line, as against 1 for a file that cannot be used,
    // which RefusedProgramFile checks below.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--preset Loud: no such preset"), std::string::npos) << run.err;
    // One factory preset's name stands for the list that the message should carry.
    EXPECT_NE(run.err.find("Kick Duck"), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"in.wav"});
}

TEST(Presets, SavedAsProgramFileItIsShownAndLoadedLikeTheSettings)
{
    ScratchFolder folder;
    writeInput(folder);
    // The --set comes after the preset and the state is saved with both, so the file must hold the
    // values of Kick Duck with phase changed to 25.
    const std::vector<uint32_t> first = rendered(
        folder, "first.wav", {"--preset", "Kick Duck", "--set", "phase=25", "--save-state", folder.path("mine.fxp")});
    const std::string file = fileBytes(folder.path("mine.fxp"));
    // The header of a program file with a chunk takes 60 bytes: 28 of fixed fields, 28 of name and
    // 4 for the chunk's size. With that many bytes present, the substr calls below stay within the
    // file.
    ASSERT_GE(file.size(), 60u);
    EXPECT_EQ(file.substr(0, 4), "CcnK");
    EXPECT_EQ(file.substr(8, 4), "FPCh");
    EXPECT_EQ(file.substr(16, 4), "Lv1T");
    // The program takes its name from the file's stem. The explicit length of 5 takes the ending
    // zero byte into the comparison, so a longer name that starts with "mine" would fail.
    EXPECT_EQ(file.substr(28, 5), std::string("mine\0", 5));

    // Only the state is given here, so equal samples mean that the file alone carries the preset
    // and the change made after it.
    EXPECT_TRUE(rendered(folder, "again.wav", {"--state", folder.path("mine.fxp")}) == first);

    const HostRun shown = runHost({"info", "--state", folder.path("mine.fxp"), "--json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const nlohmann::json info = nlohmann::json::parse(shown.out);
    // The display texts are compared as strings, so the number of decimals counts too. The indices
    // are the parameters' positions from 0.
    EXPECT_EQ(info["parameters"][1]["display"], "90.0");   // depth, from Kick Duck
    EXPECT_EQ(info["parameters"][6]["display"], "25.0");   // phase, set after it
    EXPECT_EQ(info["parameters"][12]["display"], "-3.0");  // threshold
    EXPECT_NE(info["state"]["holds"].get<std::string>().find("program \"mine\""), std::string::npos);

    // The same file again without --json, since the readable listing words its state line
    // differently.
    const HostRun text = runHost({"info", "--state", folder.path("mine.fxp")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  state       " + folder.path("mine.fxp") + ": program \"mine\""), std::string::npos)
        << text.out;
}

TEST(Presets, ARawChunkStaysARawChunk)
{
    ScratchFolder folder;
    writeInput(folder);
    // The extension decides the kind of file: .chunk saves the plug-in's chunk alone, where .fxp
    // puts a program header in front. The samples are not needed, and rendered itself checks that
    // the run succeeded.
    rendered(folder, "out.wav", {"--preset", "Limiter Only", "--save-state", folder.path("state.chunk")});
    // A program file would begin with CcnK here.
    EXPECT_EQ(fileBytes(folder.path("state.chunk")).substr(0, 4), "MPCP");
    const HostRun shown = runHost({"info", "--state", folder.path("state.chunk"), "--json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Reading the file back shows that a chunk without a header is accepted as a state and that
    // its values arrive.
    EXPECT_EQ(nlohmann::json::parse(shown.out)["parameters"][9]["display"], "Off");  // pump_on
}

// Describes one change to a good factory file, so that a refusal can come only from that change.
struct RefusedFile {
    const char* name;
    size_t offset;      // where the factory preset is changed
    std::string bytes;  // what goes there; empty: the file is cut at offset
    // A part of the message is enough. It tells the reason for the refusal apart from other errors
    // with the same status.
    const char* says;
};

void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

class RefusedProgramFile : public testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedProgramFile, IsAFileErrorForEveryCommand)
{
    const RefusedFile& c = GetParam();
    ScratchFolder folder;
    writeInput(folder);
    std::string file = fileBytes(presetsFolder() + "/kick-duck.fxp");
    // With empty bytes the file ends at offset, so Truncated keeps its first 100 bytes. Otherwise
    // as many bytes are replaced as are given, which leaves the file's length as it was.
    if (c.bytes.empty()) file.resize(c.offset);
    else file.replace(c.offset, c.bytes.size(), c.bytes);
    host_testing::writeFile(folder.path("broken.fxp"), file);
    // The same broken file goes through the three ways of loading one: shown by info, rendered as
    // a preset and rendered as a state. The first list spells out its type because the compiler
    // cannot deduce it from nested braces alone.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", "--state", folder.path("broken.fxp")},
          {"render", folder.path("in.wav"), folder.path("out.wav"), "--preset", folder.path("broken.fxp")},
          {"render", folder.path("in.wav"), folder.path("out.wav"), "--state", folder.path("broken.fxp")}}) {
        const HostRun run = runHost(arguments);
        // The last argument but one is the option that named the file: index 1 of 3 for info,
        // index 3 of 5 for render.
        EXPECT_EQ(run.status, 1) << arguments[0] << " " << arguments[arguments.size() - 2];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Neither render may leave an out.wav behind.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"broken.fxp", "in.wav"}));
}

// The offsets are those of the header fields checked above: 0 for the file's mark, 8 for the kind
// of file and 16 for the plug-in's id. FBCh in place of FPCh turns the program into a bank.
// Truncated changes no field, so the size field still tells the length before the cut.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedProgramFile,
    testing::Values(RefusedFile{"AnotherPlugIn", 16, "ZaMx", "a preset of the plug-in with id 'ZaMx'"},
                    RefusedFile{"Truncated", 100, "", "its size field says"},
                    RefusedFile{"ABank", 8, "FBCh", "a bank of programs"},
                    RefusedFile{"NotAProgramFile", 0, "RIFF", "not a VST 2.x program file"}),
    [](const testing::TestParamInfo<RefusedFile>& row) { return std::string(row.param.name); });

// A program's name that holds an escape sequence, in the 28-byte name field at offset 28.
std::string programNamed(const std::string& name)
{
    std::string file = fileBytes(presetsFolder() + "/kick-duck.fxp");
    std::string field = name;
    // Padding with zero bytes to exactly 28 keeps what follows the name at its place in the file.
    // kTitleAndClear has 17 characters, so 11 zero bytes follow it. A name longer than 28 would be
    // cut.
    field.resize(28, '\0');
    return file.replace(28, 28, field);
}

// Two terminal sequences: the first sets the window's title and ends with the bell character, the
// second clears the screen. Printed as they are, they would act on the user's terminal.
const std::string kTitleAndClear = "\x1b]0;owned\x07\x1b[2Jred";
// The doubled backslashes make this ordinary text: the host has to print the four characters \x1b
// where the name holds one escape byte.
const std::string kTitleAndClearShown = "\\x1b]0;owned\\x07\\x1b[2Jred";

TEST(Presets, ANameFromAFileIsShownNotObeyed)
{
    ScratchFolder folder;
    host_testing::writeFile(folder.path("escape.fxp"), programNamed(kTitleAndClear));
    const HostRun shown = runHost({"info", "--state", folder.path("escape.fxp")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Searches the whole output and not just the state line, as the name must not get through raw
    // anywhere else either.
    EXPECT_EQ(shown.out.find_first_of("\x1b\x07"), std::string::npos);
    EXPECT_NE(shown.out.find("program \"" + kTitleAndClearShown + "\""), std::string::npos) << shown.out;
}

// A copy of the host with a presets folder of its own beside it, holding what a folder can:
// a FIFO and a folder that are named like program files, and a name with an escape sequence.
TEST(Presets, TheFolderIsReadForRegularFilesOnly)
{
    // The host looks for presets beside its own binary, so a copy in a folder of the test's own
    // can be given odd entries without touching the build's folder.
    ScratchFolder folder;
    writeInput(folder);
    const std::string host = host_testing::underTest("HOLLOWTIDE_HOST");
    const std::filesystem::path built = std::filesystem::path(host).parent_path();
    std::string plugin;
    // The plug-in is found by its name's start and its extension, because it has to be passed to
    // the copy with --plugin: nothing but the presets folder lies beside the copy.
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hollowtide-", 0) == 0 && entry.path().extension() == ".so") plugin = entry.path().string();
    }
    ASSERT_FALSE(plugin.empty()) << "no plug-in beside " << host;
    ASSERT_TRUE(std::filesystem::create_directories(folder.path("bin/presets")));
    std::filesystem::copy_file(host, folder.path("bin/hollowtide-host"));
    // Sets the mode to read, write and execute for the owner alone, so the copy can be run
    // whatever mode came with it.
    std::filesystem::permissions(folder.path("bin/hollowtide-host"), std::filesystem::perms::owner_all);
    std::filesystem::copy_file(presetsFolder() + "/kick-duck.fxp", folder.path("bin/presets/kick-duck.fxp"));
    host_testing::writeFile(folder.path("bin/presets/escape.fxp"), programNamed(kTitleAndClear));
    // Nothing writes to this FIFO, so a host that opened it for reading in the ordinary way would
    // hang. Its type has to be looked at before it is opened.
    ASSERT_EQ(mkfifo(folder.path("bin/presets/zz.fxp").c_str(), 0644), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder.path("bin/presets/x.fxp")));
    // Matches the whole of standard error: two lines, in either order, since a folder's entries
    // come in no fixed order, and nothing besides them.
    const std::regex skipped("(hollowtide-host: skipped .*/bin/presets/(x|zz)\\.fxp: not a regular file\n){2}");

    const HostRun listed = host_testing::runHostCopy(folder.path("bin/hollowtide-host"), {"info", "--presets", "--plugin", plugin});
    // A skipped entry is only reported. The listing still succeeds and shows the regular files
    // next to it.
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(std::regex_match(listed.err, skipped)) << listed.err;
    EXPECT_NE(listed.out.find("Kick Duck"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(kTitleAndClearShown), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find_first_of("\x1b\x07"), std::string::npos);

    // The name in small letters must be found in the copy's own presets folder, past the two
    // entries that are skipped.
    const HostRun rendered = host_testing::runHostCopy(
        folder.path("bin/hollowtide-host"),
        {"render", folder.path("in.wav"), folder.path("out.wav"), "--plugin", plugin, "--preset", "kick duck", "--quiet"});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    // --quiet drops the summary but not the notes about skipped entries, so the same pattern fits
    // here.
    EXPECT_TRUE(std::regex_match(rendered.err, skipped)) << rendered.err;
    // The render has the input's full length of 24000 frames.
    EXPECT_EQ(host_testing::readAudio(folder.path("out.wav")).frames(), 24000u);
}

}  // namespace
