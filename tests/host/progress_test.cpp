// The progress line (a bar, the share done, the time taken and the time left): off where
// standard error is no terminal unless --progress asks for it; --quiet silences it and
// the summary line alike.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>

#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::HostRun;

class Progress : public testing::Test {
protected:
    void SetUp() override
    {
        host_testing::Audio input;
        input.samples = host_testing::testSignal(48000, 2, input.sampleRate);
        host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    }

    HostRun render(const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {"render", folder.path("in.wav"), folder.path("out.wav"), "--block", "64"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return host_testing::runHost(arguments);
    }

    host_testing::ScratchFolder folder;
};

TEST_F(Progress, AskedForItShowsTheShareTheTimeTakenAndTheTimeLeft)
{
    const HostRun run = render({"--progress"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = "\rrendering \\[[#.]{30}\\] +[0-9]+%  [0-9]+:[0-9]{2} elapsed, ([0-9]+:[0-9]{2}|\\?) left ";
    const std::string summary = ".*/in\\.wav -> .*/out\\.wav: WAV 24-bit \\(as IN\\), 48000 Hz stereo, 0:01\\.0\n";
    EXPECT_TRUE(std::regex_match(run.err, std::regex("(" + line + ")*\rrendering \\[#{30}\\] 100% .*\n" + summary)))
        << run.err;
}

TEST_F(Progress, NotOnATerminalOnlyTheSummary)
{
    const HostRun run = render({});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.err, std::regex("[^\r]*/in\\.wav -> [^\r]*\n"))) << run.err;
}

TEST_F(Progress, QuietShowsNothing)
{
    const HostRun run = render({"--quiet"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(host_testing::readAudio(folder.path("out.wav")).frames(), 48000u);
}

}  // namespace
