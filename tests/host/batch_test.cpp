// SPDX-License-Identifier: MIT
// render IN... --out-dir DIR: each input into the folder under its own name, one line
// each, going on past a file that fails, with the same care for every output as for one.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "tests/host/case_name.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// Runs the real host on files in a scratch folder and checks three things: the exit status, the
// whole of standard error, and what the output folder then holds. Batch writes the same three
// inputs before each of its tests; run() turns short names into a render command line and
// written() reads the results back. BatchOverlap builds a folder of its own with files already in
// the way, and compares bytes and names before and after the run. Status 1 stands for a file that
// failed on the way, 2 for an output that was refused.
class Batch : public testing::Test {
protected:
    void SetUp() override
    {
        // The three inputs hold the same 4000 frames but differ in encoding (16-bit, 24-bit,
        // float), so the format of an output tells which input it came from.
        Audio input;
        input.samples = host_testing::testSignal(4000, 2, input.sampleRate);
        host_testing::writeAudio(folder.path("a.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        host_testing::writeAudio(folder.path("b.flac"), input, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // other/a.wav.
        ASSERT_EQ(mkdir(folder.path("other").c_str(), 0755), 0);
        host_testing::writeAudio(folder.path("other/a.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }

    // Names are relative to the scratch folder and get its path in front; options go to the host
    // as they are, after --out-dir.
    HostRun run(const std::vector<std::string>& names, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments = {"render"};
        for (const std::string& name : names) arguments.push_back(folder.path(name));
        arguments.insert(arguments.end(), {"--out-dir", folder.path("out")});
        arguments.insert(arguments.end(), options.begin(), options.end());
        return host_testing::runHost(arguments);
    }

    // Gives one "name frames" entry for each file in out, such as "a.wav 4000". The tests compare
    // the whole list, so an extra, absent or cut-short output fails them alike.
    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        for (const std::string& name : ScratchFolder::namesIn(folder.path("out")))
            names.push_back(name + " " + std::to_string(host_testing::readAudio(folder.path("out/" + name)).frames()));
        return names;
    }

    ScratchFolder folder;
};

// The first render makes the folder.
TEST_F(Batch, OneLinePerFileGoingOnPastAFailure)
{
    // The missing file stands in the middle: b.flac after it shows that the batch went on, and
    // status 1 that the failure was still reported.
    const HostRun result = run({"a.wav", "missing.wav", "b.flac"});
    EXPECT_EQ(result.status, 1);
    // regex_match must cover the whole text, and '.' does not match a line break, so this also
    // proves that there are three lines, in input order, and no more.
    EXPECT_TRUE(std::regex_match(result.err, std::regex(".*/a\\.wav -> .*/out/a\\.wav: WAV 16-bit .*\n"
                                                        "hollowtide-host: cannot read .*/missing\\.wav: "
                                                        "No such file or directory\n"
                                                        ".*/b\\.flac -> .*/out/b\\.flac: FLAC 24-bit .*\n")))
        << result.err;
    EXPECT_EQ(written(), (std::vector<std::string>{"a.wav 4000", "b.flac 4000"}));
}

TEST_F(Batch, FormatNamesTheExtension)
{
    // The format is given in mixed case on purpose, and a.wav has to change its extension to
    // a.flac.
    const HostRun result = run({"a.wav", "b.flac"}, {"--format", "Flac", "--quiet"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(written(), (std::vector<std::string>{"a.flac 4000", "b.flac 4000"}));
}

TEST_F(Batch, NeverOverwritesAnInput)
{
    // out/a.wav, rendered into its own folder, is IN, and a.wav and other/a.wav would land on it.
    ASSERT_EQ(run({"a.wav"}, {"--quiet"}).status, 0);
    const std::string first = host_testing::fileBytes(folder.path("out/a.wav"));
    // Only b.flac has a free name. It is still rendered while the other three are refused, and the
    // status is 2.
    const HostRun result = run({"b.flac", "out/a.wav", "a.wav", "other/a.wav"}, {"--quiet"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_match(
        result.err,
        std::regex("hollowtide-host: .*/out/a\\.wav: OUT .*/out/a\\.wav is the input file itself; choose another name\n"
                   "hollowtide-host: .*/a\\.wav: OUT .*/out/a\\.wav is an input of this batch; choose another name\n"
                   "hollowtide-host: .*/other/a\\.wav: OUT .*/out/a\\.wav is an input of this batch; choose another "
                   "name\n")))
        << result.err;
    EXPECT_EQ(written(), (std::vector<std::string>{"a.wav 4000", "b.flac 4000"}));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of a whole audio file.
    EXPECT_TRUE(host_testing::fileBytes(folder.path("out/a.wav")) == first);
}

TEST_F(Batch, WritesOneNameOnce)
{
    // Both inputs lead to out/a.wav. The first one named gets it and the second is refused.
    const HostRun result = run({"a.wav", "other/a.wav"}, {"--quiet"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_match(result.err, std::regex("hollowtide-host: .*/other/a\\.wav: OUT .*/out/a\\.wav is the "
                                                        "OUT of .*/a\\.wav already; choose another name\n")))
        << result.err;
    EXPECT_EQ(written(), (std::vector<std::string>{"a.wav 4000"}));
    // other/a.wav is float, so a 16-bit result shows that the second input did not replace the
    // first.
    EXPECT_EQ(host_testing::readAudio(folder.path("out/a.wav")).format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);  // a.wav's
}

// Every OUT is planned against every input before the first is rendered, whatever their
// order, and none is written through a symbolic link already in the folder.
struct OverlapCase {
    // Becomes part of the test's name through CaseName, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> options;
    const char* message;  // a regular expression for standard error
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class BatchOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(BatchOverlap, RefusedBeforeAnythingIsWritten)
{
    const OverlapCase& c = GetParam();
    ScratchFolder folder;
    Audio input;
    input.samples = host_testing::testSignal(3000, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("short.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    host_testing::writeAudio(folder.path("link.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(mkdir(folder.path("d").c_str(), 0755), 0);
    // 2000 interleaved samples are 1000 frames of two channels against 3000 in the outer files, so
    // a render landing on one of the files in d would change its bytes.
    input.samples.resize(2000);
    host_testing::writeAudio(folder.path("d/short.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    host_testing::writeAudio(folder.path("d/short.flac"), input, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    host_testing::writeFile(folder.path("elsewhere.wav"), "not to be written");
    // A relative link target is resolved from the link's own folder, d, so this one leads to
    // elsewhere.wav in the scratch folder.
    ASSERT_EQ(symlink("../elsewhere.wav", folder.path("d/link.wav").c_str()), 0);
    // d/link.wav is left out because reading it would follow the link to elsewhere.wav, which is
    // listed.
    const std::vector<std::string> names = {"short.wav", "link.wav", "d/short.wav", "d/short.flac", "elsewhere.wav"};
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(host_testing::fileBytes(folder.path(name)));
    const std::vector<std::string> listed = ScratchFolder::namesIn(folder.path("d"));

    std::vector<std::string> arguments = {"render"};
    for (const std::string& name : c.inputs) arguments.push_back(folder.path(name));
    arguments.insert(arguments.end(), {"--out-dir", folder.path("d")});
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const HostRun result = host_testing::runHost(arguments);

    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_match(result.err, std::regex(c.message))) << result.err;
    for (size_t k = 0; k < names.size(); ++k)
        EXPECT_TRUE(host_testing::fileBytes(folder.path(names[k])) == before[k]) << names[k];
    // The byte comparison covers only files that were there before; the listing catches a new one.
    EXPECT_EQ(ScratchFolder::namesIn(folder.path("d")), listed);
}

// With --out-dir d, short.wav goes to d/short.wav, which is itself an input in the first two
// cases; they swap the order of the inputs, and the messages follow it. In the third, --format
// flac moves the clash to d/short.flac.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchOverlap,
    testing::Values(
        OverlapCase{"OutIsALaterInput", {"short.wav", "d/short.wav"}, {},
                    "hollowtide-host: .*/short\\.wav: OUT .*/d/short\\.wav is an input of this batch; choose another name\n"
                    "hollowtide-host: .*/d/short\\.wav: OUT .*/d/short\\.wav is the input file itself; choose another "
                    "name\n"},
        OverlapCase{"OutIsAnEarlierInput", {"d/short.wav", "short.wav"}, {},
                    "hollowtide-host: .*/d/short\\.wav: OUT .*/d/short\\.wav is the input file itself; choose another "
                    "name\n"
                    "hollowtide-host: .*/short\\.wav: OUT .*/d/short\\.wav is an input of this batch; choose another name\n"},
        OverlapCase{"OutInAnotherFormatIsAnInput", {"short.wav", "d/short.flac"}, {"--format", "flac"},
                    "hollowtide-host: .*/short\\.wav: OUT .*/d/short\\.flac is an input of this batch; choose another "
                    "name\n"
                    "hollowtide-host: .*/d/short\\.flac: OUT .*/d/short\\.flac is the input file itself; choose another "
                    "name\n"},
        OverlapCase{"OutIsASymbolicLink", {"link.wav"}, {},
                    "hollowtide-host: .*/link\\.wav: OUT .*/d/link\\.wav is a symbolic link; --out-dir writes no file "
                    "through one\n"}),
    host_testing::CaseName());

}  // namespace
