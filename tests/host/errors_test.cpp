// SPDX-License-Identifier: MIT
// Every way a render can be refused: one line on standard error, the right exit status,
// IN and an existing OUT untouched, and no file left behind.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"
#include "tests/host/tree_under_test.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// A shared-library header for a processor none of the builds is for.
std::string riscvLibraryHeader()
{
    // The string starts as 64 zero bytes, the size of a 64-bit ELF file header, so a field not set
    // below reads as zero. Nothing follows the header: the file has no sections or code, and a
    // host can tell the processor from these bytes but has nothing to load.
    std::string header(64, '\0');
    // The literal is split because a \x escape takes in every hex digit that follows it: written
    // in one piece, the E of ELF would become part of the number. Four characters replace four, so
    // the offsets below stay valid.
    header.replace(0, 4, "\x7f" "ELF");
    header[4] = 2;   // 64-bit
    header[5] = 1;   // little-endian
    header[6] = 1;   // version
    // The type is a two-byte field at offset 16. With the little-endian order declared above, the
    // low byte comes first and the zero at offset 17 completes the value 3.
    header[16] = 3;  // shared object
    // The processor is the two-byte field at offset 18, again low byte first. 243 is above 127, so
    // it does not fit a signed char as a number; the cast keeps the bit pattern 0xF3, which is
    // what lands in the file.
    header[18] = static_cast<char>(243);  // RISC-V
    return header;
}

// One refused command line and what it must produce. The fields are filled by position in the
// table at the end, so their order here is part of every row.
struct ErrorCase {
    // PrintTo shows this text for the case, so it should say on its own what is being refused.
    const char* name;
    // Four names in capitals, from @LV2_BUNDLE to @PASSTHROUGH, are the exception: they stand for
    // plug-ins under test. Only a leading @ is special, so /dev/zero and urn:example:other reach
    // the host as written. The program's name is not part of the list.
    std::vector<std::string> arguments;  // "@name" stands for a file in the scratch folder
    // The rows use 1 when a file, folder or state cannot be read, written or accepted, 2 when the
    // command line asks for something the host will not do, and 3 when a library was found but is
    // no plug-in this host can run. A missing plug-in file is therefore 1, and a text file given
    // as a plug-in is 3.
    int status;
    // It has to match the whole line, not a part of it. Parentheses and question marks meant
    // literally need a double backslash, as in \\(4/4\\). A dot matches any character except a
    // line break, so .* can cover the scratch folder's path but cannot hide a second line of
    // output.
    const char* message;                 // a regular expression for the line, without the program's name
};

// GoogleTest finds this overload through the namespace of ErrorCase, so it has to stay beside the
// struct. Without it a case would be printed as the raw bytes of the object, pointers included.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// It holds no state: the test body makes the folder and its files itself, so each case starts from
// a fresh set and none depends on another having run.
class RenderErrors : public testing::TestWithParam<ErrorCase> {};

// Every case gets the same set of files, whether it uses them or not, so a row only has to name
// them. The order is fixed: make the files, record the folder, run the host once, then compare. A
// file added for a new case belongs before the folder is recorded.
TEST_P(RenderErrors, OneLineAndNothingTouched)
{
    const ErrorCase& c = GetParam();
    ScratchFolder folder;
    Audio stereo;
    // The signal is made at the rate the Audio object already carries, so the samples and the rate
    // written to the file agree. The sizes and rates of the other two inputs are kept in step the
    // same way.
    stereo.samples = host_testing::testSignal(2000, 2, stereo.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), stereo, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Audio three;
    // The channel count is given twice, here and in the call that makes the samples. The two must
    // agree, since the samples are interleaved and the count decides how they divide into frames.
    three.channels = 3;
    three.samples = host_testing::testSignal(2000, 3, three.sampleRate);
    host_testing::writeAudio(folder.path("three.wav"), three, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    Audio cd;
    // 44100 Hz is not among the five rates Opus takes, which is what the Opus case needs. It is
    // set before the signal is made because the next line reads it.
    cd.sampleRate = 44100;
    cd.samples = host_testing::testSignal(2000, 2, cd.sampleRate);
    host_testing::writeAudio(folder.path("cd.wav"), cd, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // A readable file that is neither audio, library nor folder. Cases pass it as IN, as a plug-in
    // and as the --out-dir folder, and each use has its own message.
    host_testing::writeFile(folder.path("text.txt"), "just words\n");
    // The file can be read, so the refusal has to come from the plug-in and not from opening it.
    // It also serves as an OUT that would overwrite the state being loaded; that case adds
    // --format wav because the name itself gives no audio format.
    host_testing::writeFile(folder.path("bad.chunk"), "this is no state chunk");
    host_testing::writeFile(folder.path("riscv.so"), riscvLibraryHeader());
    // The existing OUT that must survive. The text is no audio file, so a finished render, a
    // partial one or a mere truncation on opening would all change it.
    host_testing::writeFile(folder.path("out.wav"), "previous");
    // A second name for the same file, which comparing paths cannot reveal; the two share a device
    // and inode number. The setup calls are asserted because a link that failed to appear would
    // leave the case testing an ordinary new name.
    ASSERT_EQ(link(folder.path("in.wav").c_str(), folder.path("hardlink.wav").c_str()), 0);
    // Other names of OUT, and of a name not there yet.
    for (const char* name : {"outlink.fxp", "outlink.ttl"}) ASSERT_EQ(symlink("out.wav", folder.path(name).c_str()), 0);
    // It shares its content with out.wav in both directions. One case saves a state through this
    // name while OUT is out.wav; another loads it as the preset and saves the state to out.wav,
    // which would overwrite what was read.
    ASSERT_EQ(link(folder.path("out.wav").c_str(), folder.path("outhard.fxp").c_str()), 0);
    // The target does not exist yet, so following the link finds no file whose identity could be
    // compared: the clash with OUT new.wav has to be found from where the link points. A relative
    // target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(symlink("new.wav", folder.path("newlink.wav").c_str()), 0);
    // A folder given where a state or preset file is expected. On Linux a folder can be opened for
    // reading and the error, "Is a directory", comes only from the read, so success in opening
    // does not prove there is a file to load.
    ASSERT_EQ(mkdir(folder.path("states").c_str(), 0755), 0);
    // Sparse: larger than any state, yet no room taken.
    for (const char* name : {"big.chunk", "big.fxp"}) {
        // truncate sets the length of a file that exists and does not create one, so an empty file
        // has to be there first.
        host_testing::writeFile(folder.path(name), "");
        // 16 << 20 is 16777216 bytes, exactly 16 MiB; one more makes 16777217, the smallest size
        // that is larger than the limit in the message. The added length reads as zeros.
        ASSERT_EQ(truncate(folder.path(name).c_str(), (16 << 20) + 1), 0);
    }
    // Taken from the file as written, so the later comparison covers the header as well as the
    // samples.
    const std::string input = host_testing::fileBytes(folder.path("in.wav"));
    // Recorded after the last file is made, or the test's own files would count as left behind.
    // Names show what was added or removed but not changed content, so IN and OUT are compared
    // separately.
    const std::vector<std::string> before = folder.names();

    // The row is shared, constant data and the scratch folder's path is known only now, so the
    // real command line is built in a list of its own.
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        // The fixed names are tested before the general @ rule. Otherwise @LV2_BUNDLE would turn
        // into a path to a file of that name in the scratch folder, and the case would fail for a
        // missing file.
        if (argument == "@LV2_BUNDLE") arguments.push_back(host_testing::underTest("HOLLOWTIDE_LV2_BUNDLE"));
        else if (argument == "@NO_ENTRY") arguments.push_back(host_testing::underTest("NO_ENTRY_LIBRARY"));
        else if (argument == "@NULL_EFFECT") arguments.push_back(host_testing::underTest("NULL_EFFECT_LIBRARY"));
        else if (argument == "@PASSTHROUGH") arguments.push_back(host_testing::underTest("PASSTHROUGH_LIBRARY"));
        else if (argument[0] == '@') arguments.push_back(folder.path(argument.substr(1)));
        else arguments.push_back(argument);
    }
    const HostRun run = host_testing::runHost(arguments);

    // This check and those below are expectations, not assertions, so one failing case reports a
    // wrong status, a wrong message and a damaged file together.
    EXPECT_EQ(run.status, c.status);
    // regex_match has to consume all of standard error, from the program's name to the single line
    // break at the end. A warning before the message, a second line after it or a missing line
    // break fails the case. The text is streamed out because a failed EXPECT_TRUE shows only that
    // the match was false.
    EXPECT_TRUE(std::regex_match(run.err, std::regex(std::string("hollowtide-host: ") + c.message + "\n")))
        << run.err;
    // A refused command prints nothing here, so a script that reads standard output is not handed
    // part of a result.
    EXPECT_EQ(run.out, "");
    // A temporary file, a new.wav or a demo folder begun before the refusal would appear as an
    // extra name, and a deleted file as a missing one.
    EXPECT_EQ(folder.names(), before);
    // This also covers the cases that reach OUT by another name: bytes written through outhard.fxp
    // or one of the outlink symlinks end up in this file.
    EXPECT_EQ(host_testing::fileBytes(folder.path("out.wav")), "previous");
    // The two are compared inside EXPECT_TRUE so that a failure does not print the binary content
    // of both files, as EXPECT_EQ would.
    EXPECT_TRUE(host_testing::fileBytes(folder.path("in.wav")) == input);
}

// Each row becomes a test of its own. A row should be wrong in just one way unless it is there to
// show which check comes first, as when Ogg with 8 bits is refused although the plug-in is a text
// file. Messages give a parameter's own id, however it was addressed: --set-normalized 1=1.5 is
// answered with 'depth', which comes second in the list of known parameters and so has index 1.
// Rows about clashing names use the links made in the test body, so the two have to change
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderErrors,
    testing::Values(
        ErrorCase{"MissingInput", {"render", "@missing.wav", "@out.wav"}, 1,
                  "cannot read .*/missing.wav: No such file or directory"},
        ErrorCase{"InputNotAudio", {"render", "@text.txt", "@out.wav"}, 1, "cannot read .*/text.txt: .+"},
        ErrorCase{"ThreeChannels", {"render", "@three.wav", "@out.wav"}, 2,
                  ".*/three.wav has 3 channels; only mono and stereo files can be rendered"},
        ErrorCase{"UnknownParameter", {"render", "@in.wav", "@out.wav", "--set", "nosuch=1"}, 2,
                  "unknown parameter 'nosuch'; known: output, depth, rate, .*, point_8"},
        ErrorCase{"SettingWithoutText", {"render", "@in.wav", "@out.wav", "--set", "depth"}, 2,
                  "--set depth: write it as ID=TEXT, e.g. --set depth=60"},
        ErrorCase{"RefusedChoice", {"render", "@in.wav", "@out.wav", "--set", "rate=1/3"}, 2,
                  "parameter 'rate' does not accept \"1/3\"; it accepts one of 1/1, 1/2, 1/4, 1/8, 1/16, 1/8T, 1/4D"},
        ErrorCase{"RefusedNumber", {"render", "@in.wav", "@out.wav", "--set", "Depth=deep"}, 2,
                  "parameter 'depth' does not accept \"deep\"; it accepts a number from 0 to 100 %"},
        ErrorCase{"RefusedSwitch", {"render", "@in.wav", "@out.wav", "--set", "pump_on=maybe"}, 2,
                  "parameter 'pump_on' does not accept \"maybe\"; it accepts On or Off \\(or yes/no, true/false, 1/0\\)"},
        ErrorCase{"MistypedParameter", {"render", "@in.wav", "@out.wav", "--set", "dpeth=60"}, 2,
                  "unknown parameter 'dpeth'; did you mean 'depth'\\? \\(info lists them all\\)"},
        ErrorCase{"MistypedParameterName", {"render", "@in.wav", "@out.wav", "--at", "1", "W1 Treshold=-6"}, 2,
                  "unknown parameter 'W1 Treshold'; did you mean 'threshold'\\? \\(info lists them all\\)"},
        ErrorCase{"BarZero", {"render", "@in.wav", "@out.wav", "--at", "0:1", "depth=60"}, 2,
                  "--at 0:1: bars count from 1, and the beats of a bar from 1 to 4 \\(4/4\\), e.g. 1:1 or 3:2.5"},
        ErrorCase{"BeatPastTheBar", {"render", "@in.wav", "@out.wav", "--at", "2:5", "depth=60"}, 2,
                  "--at 2:5: bars count from 1, .*"},
        ErrorCase{"FractionOfABar", {"render", "@in.wav", "@out.wav", "--at", "1.5:1", "depth=60"}, 2,
                  "--at 1.5:1: write the position as BEAT \\(quarter notes from the song's start, e.g. 8 or 6.5\\), "
                  "BAR:BEAT \\(from 1:1, e.g. 3:2\\) or seconds into IN \\(e.g. 12.5s or 500ms\\)"},
        ErrorCase{"MinutesForAPosition", {"render", "@in.wav", "@out.wav", "--at", "2min", "depth=60"}, 2,
                  "--at 2min: write the position as .*"},
        ErrorCase{"NegativeSeconds", {"render", "@in.wav", "@out.wav", "--at", "-1s", "depth=60"}, 2,
                  "--at -1s: write the position as .*"},
        ErrorCase{"PluginNotALibrary", {"render", "@in.wav", "@out.wav", "--plugin", "@text.txt"}, 3,
                  ".*/text.txt is not a VST 2.x plug-in: not a shared library"},
        ErrorCase{"PluginMissing", {"render", "@in.wav", "@out.wav", "--plugin", "@none.so"}, 1,
                  "cannot open plug-in .*/none.so: No such file or directory"},
        ErrorCase{"PluginWithoutEntry", {"render", "@in.wav", "@out.wav", "--plugin", "@NO_ENTRY"}, 3,
                  ".*no_entry.* is not a VST 2.x plug-in: it has no VSTPluginMain"},
        ErrorCase{"PluginMakesNoEffect", {"render", "@in.wav", "@out.wav", "--plugin", "@NULL_EFFECT"}, 3,
                  ".*null_effect.* is not a VST 2.x plug-in: VSTPluginMain made no effect"},
        ErrorCase{"PluginForAnotherProcessor", {"render", "@in.wav", "@out.wav", "--plugin", "@riscv.so"}, 3,
                  ".*/riscv.so is a library for RISC-V; this host runs on .*: use the host built for that processor"},
        ErrorCase{"NumberWithALetterForADigit", {"render", "@in.wav", "@out.wav", "--set", "depth=3O"}, 2,
                  "parameter 'depth' does not accept \"3O\"; it accepts a number from 0 to 100 %"},
        ErrorCase{"NumberWithTrailingLetters", {"render", "@in.wav", "@out.wav", "--set", "depth=30abc"}, 2,
                  "parameter 'depth' does not accept \"30abc\"; it accepts a number from 0 to 100 %"},
        ErrorCase{"DecimalComma", {"render", "@in.wav", "@out.wav", "--set", "smoothing=1,5"}, 2,
                  "parameter 'smoothing' does not accept \"1,5\"; it accepts a number from 0.5 to 20 ms"},
        ErrorCase{"AnotherUnit", {"render", "@in.wav", "@out.wav", "--set", "release=1 dB"}, 2,
                  "parameter 'release' does not accept \"1 dB\"; it accepts a number from 10 to 1000 ms"},
        ErrorCase{"NotANumberAtAll", {"render", "@in.wav", "@out.wav", "--set", "depth=nan"}, 2,
                  "parameter 'depth' does not accept \"nan\"; it accepts a number from 0 to 100 %"},
        ErrorCase{"OutOfRange", {"render", "@in.wav", "@out.wav", "--set", "depth=130"}, 2,
                  "parameter 'depth' does not accept \"130\": its range is 0 to 100 % \\(--clamp takes the nearest end\\)"},
        ErrorCase{"NormalizedOutOfRange", {"render", "@in.wav", "@out.wav", "--set-normalized", "1=1.5"}, 2,
                  "parameter 'depth' does not accept \"1.5\": its range is 0 to 1 \\(--clamp takes the nearest end\\)"},
        ErrorCase{"NormalizedNotANumber", {"render", "@in.wav", "@out.wav", "--set-normalized", "depth=half"}, 2,
                  "parameter 'depth' does not accept \"half\"; it accepts a host value, a number from 0 to 1"},
        ErrorCase{"NormalizedUnknownIndex", {"render", "@in.wav", "@out.wav", "--set-normalized", "23=0.5"}, 2,
                  "unknown parameter '23'; known: output, depth, rate, .*, point_8"},
        ErrorCase{"NormalizedWithoutValue", {"render", "@in.wav", "@out.wav", "--set-normalized", "depth"}, 2,
                  "--set-normalized depth: write it as ID=V, e.g. --set-normalized 1=0.6"},
        ErrorCase{"MissingState", {"render", "@in.wav", "@out.wav", "--state", "@missing.chunk"}, 1,
                  "cannot read .*/missing.chunk: No such file or directory"},
        ErrorCase{"InfoStateMissing", {"info", "--state", "@missing.chunk"}, 1,
                  "cannot read .*/missing.chunk: No such file or directory"},
        ErrorCase{"BenchPluginMissing", {"bench", "@none.so"}, 1, "cannot open plug-in .*/none.so: No such file or directory"},
        ErrorCase{"DemoOfAnotherPlugin", {"demo", "@demo", "--plugin", "@PASSTHROUGH"}, 2,
                  "the demo is HOLLOW TIDE's, and .*hostile_sixty_four_channels.so is Hostile: leave out --plugin, or "
                  "render a file with it"},
        ErrorCase{"DemoOfAnotherLv2Plugin", {"demo", "@demo", "--plugin", "urn:example:other"}, 2,
                  "the demo is HOLLOW TIDE's, and urn:example:other is another plug-in: leave out --plugin, or render a "
                  "file with it"},
        ErrorCase{"OpusAtARateItDoesNotTake", {"render", "@cd.wav", "@out.opus"}, 2,
                  "OUT .*/out.opus: Opus takes audio at 8000, 12000, 16000, 24000 or 48000 Hz, and IN is at 44100 Hz; "
                  "this host does not resample: choose another format"},
        ErrorCase{"RefusedState", {"render", "@in.wav", "@out.wav", "--state", "@bad.chunk"}, 1,
                  "the plug-in refused the state in .*/bad.chunk"},
        ErrorCase{"OutIsIn", {"render", "@in.wav", "@in.wav"}, 2,
                  "OUT .*/in.wav is the input file itself; choose another name"},
        ErrorCase{"OutIsInThroughAHardLink", {"render", "@in.wav", "@hardlink.wav"}, 2,
                  "OUT .*/hardlink.wav is the input file itself; choose another name"},
        ErrorCase{"OutIsInThroughAnotherPath", {"render", "@in.wav", "@./in.wav"}, 2,
                  "OUT .*/\\./in.wav is the input file itself; choose another name"},
        ErrorCase{"StateOverIn", {"render", "@in.wav", "@new.wav", "--save-state", "@in.wav"}, 2,
                  "--save-state .*/in.wav is the input file itself; choose another name"},
        // Two names of one file: written twice, or written over what is read.
        ErrorCase{"StateOverOut", {"render", "@in.wav", "@out.wav", "--save-state", "@out.wav"}, 2,
                  "--save-state .*/out.wav is OUT itself; choose another name"},
        ErrorCase{"ProgramFileOverOutThroughASymlink", {"render", "@in.wav", "@out.wav", "--save-state", "@outlink.fxp"}, 2,
                  "--save-state .*/outlink.fxp is OUT itself; choose another name"},
        ErrorCase{"Lv2StateOverOutThroughASymlink",
                  {"render", "@in.wav", "@out.wav", "--plugin", "@LV2_BUNDLE", "--save-state", "@outlink.ttl"}, 2,
                  "--save-state .*/outlink.ttl is OUT itself; choose another name"},
        ErrorCase{"StateOverOutThroughAHardLink", {"render", "@in.wav", "@out.wav", "--save-state", "@outhard.fxp"}, 2,
                  "--save-state .*/outhard.fxp is OUT itself; choose another name"},
        ErrorCase{"NewOutTwiceThroughADanglingSymlink", {"render", "@in.wav", "@new.wav", "--save-state", "@newlink.wav"}, 2,
                  "--save-state .*/newlink.wav is OUT itself; choose another name"},
        ErrorCase{"NewOutTwiceThroughAnotherPath", {"render", "@in.wav", "@new.wav", "--save-state", "@./new.wav"}, 2,
                  "--save-state .*/\\./new.wav is OUT itself; choose another name"},
        ErrorCase{"OutOverTheStateItLoads", {"render", "@in.wav", "@bad.chunk", "--format", "wav", "--state", "@bad.chunk"}, 2,
                  "OUT .*/bad.chunk is the --state file itself; choose another name"},
        ErrorCase{"StateOverThePresetItLoads",
                  {"render", "@in.wav", "@new.wav", "--preset", "@outhard.fxp", "--save-state", "@out.wav"}, 2,
                  "--save-state .*/out.wav is the --preset file itself; choose another name"},
        ErrorCase{"OutOverThePlugin", {"render", "@in.wav", "@riscv.so", "--format", "wav", "--plugin", "@riscv.so"}, 2,
                  "OUT .*/riscv.so is the plug-in library itself; choose another name"},
        ErrorCase{"StateIsAFolder", {"render", "@in.wav", "@out.wav", "--state", "@states"}, 1,
                  "cannot read .*/states: Is a directory"},
        ErrorCase{"InfoStateIsAFolder", {"info", "--state", "@states"}, 1, "cannot read .*/states: Is a directory"},
        ErrorCase{"PresetIsAFolder", {"render", "@in.wav", "@out.wav", "--preset", "@states/"}, 1,
                  "cannot read .*/states/: Is a directory"},
        // No state needs 16 MiB: refused by its size, or when an endless one passes it.
        ErrorCase{"InfoStateTooLarge", {"info", "--state", "@big.chunk"}, 1,
                  "cannot read .*/big.chunk: larger than 16 MiB, more than a plug-in's state needs"},
        ErrorCase{"ProgramFileTooLarge", {"render", "@in.wav", "@out.wav", "--state", "@big.fxp"}, 1,
                  "cannot read .*/big.fxp: larger than 16 MiB, more than a plug-in's state needs"},
        ErrorCase{"PresetTooLarge", {"render", "@in.wav", "@out.wav", "--preset", "@big.fxp"}, 1,
                  "cannot read .*/big.fxp: larger than 16 MiB, more than a plug-in's state needs"},
        ErrorCase{"InfoStateEndless", {"info", "--state", "/dev/zero"}, 1,
                  "cannot read /dev/zero: larger than 16 MiB, more than a plug-in's state needs"},
        ErrorCase{"Lv2StateEndless", {"render", "@in.wav", "@out.wav", "--plugin", "@LV2_BUNDLE", "--state", "/dev/zero"}, 1,
                  "cannot read /dev/zero: larger than 16 MiB, more than a plug-in's state needs"},
        ErrorCase{"TempoNotANumber", {"render", "@in.wav", "@out.wav", "--tempo", "nan"}, 2,
                  "--tempo: nan is not a number from 1 to 999"},
        ErrorCase{"StartBeatNotANumber", {"render", "@in.wav", "@out.wav", "--start-beat", "nan"}, 2,
                  "--start-beat: nan is not a number of 0 or more"},
        ErrorCase{"StartBeatEndless", {"render", "@in.wav", "@out.wav", "--start-beat", "inf"}, 2,
                  "--start-beat: inf is not a number of 0 or more"},
        ErrorCase{"StateIntoMissingFolder", {"render", "@in.wav", "@out.wav", "--save-state", "@no/state.bin"}, 1,
                  "cannot write .*/no/state.bin: No such file or directory"},
        ErrorCase{"UnknownFormat", {"render", "@in.wav", "@out.wav", "--format", "mp4"}, 2,
                  "unknown format 'mp4'; use wav, flac, ogg, .* or .*"},
        ErrorCase{"UnknownSampleFormat", {"render", "@in.wav", "@out.wav", "--bits", "12"}, 2,
                  "unknown sample format '12'; use 8, 16, 24, 32, float or double"},
        ErrorCase{"FormatCannotHoldBits", {"render", "@in.wav", "@out.wav", "--format", "flac", "--bits", "float"}, 2,
                  "OUT .*/out.wav names wav but --format says flac; make them agree"},
        ErrorCase{"NameCannotHoldBits", {"render", "@in.wav", "@new.flac", "--bits", "float"}, 2,
                  "FLAC cannot hold --bits float: it holds 8, 16 or 24"},
        ErrorCase{"NameContradictsFormat", {"render", "@in.wav", "@new.flac", "--format", "WAV"}, 2,
                  "OUT .*/new.flac names flac but --format says wav; make them agree"},
        ErrorCase{"NameOfNoFormat", {"render", "@in.wav", "@new.mp4"}, 2,
                  "OUT .*/new.mp4: .mp4 names no format this host writes; use .wav, .flac, .*, or give --format"},
        // Refused before the plug-in is even loaded (this one is no plug-in at all).
        ErrorCase{"EightBitsInOgg", {"render", "@in.wav", "@new.ogg", "--bits", "8", "--plugin", "@text.txt"}, 2,
                  "Ogg cannot hold --bits 8: it stores compressed samples, not a number of bits"},
        ErrorCase{"SixteenBitsInMp3", {"render", "@in.wav", "@new.mp3", "--bits", "16"}, 2,
                  "MP3 cannot hold --bits 16: it stores compressed samples, not a number of bits"},
        ErrorCase{"MoreFilesWithoutAFolder", {"render", "@in.wav", "@a.wav", "@b.wav"}, 2,
                  "render takes IN and OUT; for more files, name a folder with --out-dir"},
        ErrorCase{"OutDirInAMissingFolder", {"render", "@in.wav", "--out-dir", "@nowhere/deeper"}, 1,
                  "cannot make the folder .*/nowhere/deeper: No such file or directory"},
        ErrorCase{"OutDirIsAFile", {"render", "@in.wav", "--out-dir", "@text.txt"}, 2, "--out-dir .*/text.txt is not a folder"},
        ErrorCase{"OutDirWithOneStateFile", {"render", "@in.wav", "--out-dir", "@.", "--save-state", "@s.bin"}, 2,
                  "--save-state names one file; it cannot go with --out-dir"},
        ErrorCase{"ProgressAndQuiet", {"render", "@in.wav", "@new.wav", "--progress", "--quiet"}, 2,
                  "--progress excludes --quiet"},
        ErrorCase{"BadBlockSize", {"render", "@in.wav", "@out.wav", "--block", "0"}, 2,
                  "--block: 0 is not a whole number from 1 to 65536"},
        ErrorCase{"BlockSizeNotANumber", {"render", "@in.wav", "@out.wav", "--block", "big"}, 2,
                  "--block: big is not a whole number from 1 to 65536"},
        ErrorCase{"BenchRounds", {"bench", "@text.txt", "--rounds", "0"}, 2,
                  "--rounds: 0 is not a whole number from 1 to 10000"},
        ErrorCase{"NoOutput", {"render", "@in.wav"}, 2, "OUT is required: render IN OUT, or render IN... --out-dir DIR"},
        ErrorCase{"NoFiles", {"render", "--out-dir", "@."}, 2, "IN and OUT are required: render IN OUT, or render IN... --out-dir DIR"},
        ErrorCase{"NoPluginsToTime", {"bench"}, 2, "bench needs the plug-in libraries to time, .*"},
        ErrorCase{"NoCommand", {}, 2, "name a command: info, render, demo or bench \\(hollowtide-host --help says what each does\\)"},
        ErrorCase{"MistypedCommand", {"rendr", "@in.wav", "@out.wav"}, 2,
                  "unknown command 'rendr'; did you mean render\\? The commands are info, render, demo and bench"},
        ErrorCase{"UnknownCommand", {"play"}, 2, "unknown command 'play'; the commands are info, render, demo and bench"},
        ErrorCase{"OptionWithoutValue", {"render", "@in.wav", "@out.wav", "--tempo"}, 2,
                  "--tempo needs its value: --tempo BPM"},
        ErrorCase{"ChangeWithoutSetting", {"render", "@in.wav", "@out.wav", "--at", "5:1"}, 2,
                  "--at needs its value: --at POSITION ID=VALUE"},
        ErrorCase{"OptionTwice", {"render", "@in.wav", "@out.wav", "--block", "64", "--block", "128"}, 2,
                  "--block is given more than once; it takes one value"},
        ErrorCase{"UnknownOption", {"render", "@in.wav", "@out.wav", "--tempi", "120"}, 2,
                  "--tempi: not an option or argument of hollowtide-host render \\(hollowtide-host render --help lists them\\)"}),
    host_testing::CaseName());

}  // namespace
