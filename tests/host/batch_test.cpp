// SPDX-License-Identifier: MIT
// render IN... --out-dir DIR: each input into the folder under its own name, one line
// each, going on past a file that fails, with the same care for every output as for one.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <regex>

#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// Runs the render command on several inputs at once and checks its exit status, its messages and
// the files it leaves. SetUp fills a scratch folder with one signal in three encodings, two of
// them under the same file name. run turns the names into paths there and sends the output to the
// folder out, which written then lists with frame counts. SetUp does not create out, so a test
// calls run before written.
class Batch : public testing::Test {
protected:
    void SetUp() override
    {
        Audio input;
        input.samples = host_testing::testSignal(4000, 2, input.sampleRate);
        host_testing::writeAudio(folder.path("a.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        host_testing::writeAudio(folder.path("b.flac"), input, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
        ASSERT_EQ(mkdir(folder.path("other").c_str(), 0755), 0);
        // Shares its base name with a.wav but is stored as float, so the two compete for one
        // output name while their contents differ.
        host_testing::writeAudio(folder.path("other/a.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }

    // Inputs keep the order given, which matters when two of them lead to the same output name.
    // Options go last and are passed as they are, without the folder in front.
    HostRun run(const std::vector<std::string>& names, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments = {"render"};
        for (const std::string& name : names) arguments.push_back(folder.path(name));
        arguments.insert(arguments.end(), {"--out-dir", folder.path("out")});
        arguments.insert(arguments.end(), options.begin(), options.end());
        return host_testing::runHost(arguments);
    }

    // Decodes each output instead of only listing it, giving entries such as "a.wav 4000".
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
    const HostRun result = run({"a.wav", "missing.wav", "b.flac"});
    EXPECT_EQ(result.status, 1);
    // regex_match has to cover the whole error output, and a dot does not match a newline, so a
    // missing, extra or reordered line fails.
    EXPECT_TRUE(std::regex_match(result.err, std::regex(".*/a\\.wav -> .*/out/a\\.wav: WAV 16-bit .*\n"
                                                        "hollowtide-host: .*/missing\\.wav: cannot read .*/missing\\.wav: "
                                                        "No such file or directory\n"
                                                        ".*/b\\.flac -> .*/out/b\\.flac: FLAC 24-bit .*\n")))
        << result.err;
    EXPECT_EQ(written(), (std::vector<std::string>{"a.wav 4000", "b.flac 4000"}));
}

TEST_F(Batch, FormatNamesTheExtension)
{
    // The mixed case of Flac is deliberate input: the name must be accepted and still give a
    // lower-case extension.
    const HostRun result = run({"a.wav", "b.flac"}, {"--format", "Flac", "--quiet"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(written(), (std::vector<std::string>{"a.flac 4000", "b.flac 4000"}));
}

TEST_F(Batch, NeitherOverwritesAnInputNorWritesOneNameTwice)
{
    // other/a.wav would land where a.wav did; out/a.wav, rendered into its own folder, is IN.
    ASSERT_EQ(run({"a.wav"}, {"--quiet"}).status, 0);
    const std::string first = host_testing::fileBytes(folder.path("out/a.wav"));
    // b.flac and a.wav succeed silently, and the other two are refused. a.wav may replace the
    // output of the earlier run, since a name counts as taken only within one run.
    const HostRun result = run({"b.flac", "out/a.wav", "a.wav", "other/a.wav"}, {"--quiet"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_match(
        result.err,
        std::regex("hollowtide-host: .*/out/a\\.wav: OUT .*/out/a\\.wav is the input file itself; choose another name\n"
                   "hollowtide-host: .*/other/a\\.wav: another input was written to .*/out/a\\.wav already\n")))
        << result.err;
    EXPECT_EQ(written(), (std::vector<std::string>{"a.wav 4000", "b.flac 4000"}));
    // Compared inside EXPECT_TRUE so that a failure does not print whole audio files.
    EXPECT_TRUE(host_testing::fileBytes(folder.path("out/a.wav")) == first);  // a.wav's render, not other/a.wav's
}

}  // namespace
