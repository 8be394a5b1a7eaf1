// SPDX-License-Identifier: MIT
// A render that a signal ends (Ctrl-C, kill, a closed terminal or ssh session, Ctrl-\,
// a reader that went away) cleans up behind itself: no temporary file, an existing OUT
// as it was, and exit status 128 + the signal's number.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "tests/host/case_name.h"
#include "tests/host/fifo_reader.h"
#include "tests/host/folder_watch.h"
#include "tests/host/held_input.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::Audio;
using host_testing::HostRun;
using host_testing::ScratchFolder;

// Ten minutes of audio, as a file's bytes.
std::string longInput(const ScratchFolder& folder)
{
    Audio input;
    input.sampleRate = 8000;
    input.channels = 1;
    input.samples.assign(8000 * 600, 0.25f);
    host_testing::writeAudio(folder.path("long.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::string bytes = host_testing::fileBytes(folder.path("long.wav"));
    unlink(folder.path("long.wav").c_str());
    return bytes;
}

// Starts a render of IN into OUT in folder and returns once its temporary file stands
// beside OUT (or the host ended): the render is under way, and stays so until input lets go.
host_testing::StartedHost startCaughtRender(const ScratchFolder& folder, const ScratchFolder& scratch,
                                            host_testing::HeldInput& input, size_t namesBefore)
{
    const host_testing::StartedHost started =
        host_testing::startHost({"render", folder.path("in.pipe"), folder.path("out.wav"), "--block", "8"}, scratch.path(""));
    // The render gets the header and a little audio, then waits for the rest.
    if (input.connect(started) && input.feed(1 << 15)) {
        host_testing::FolderWatch watch(folder.path(""), started);
        while (folder.names().size() == namesBefore && watch.next()) {
        }
    }
    return started;
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, LeavesTheOldOutputAndNoOtherFile)
{
    const int signal = GetParam().signal;
    ScratchFolder folder;
    host_testing::HeldInput input(folder.path("in.pipe"), longInput(folder));
    host_testing::writeFile(folder.path("out.wav"), "previous");
    const std::vector<std::string> before = folder.names();

    ScratchFolder scratch;
    const host_testing::StartedHost started = startCaughtRender(folder, scratch, input, before.size());
    const size_t whileRendering = folder.names().size();
    kill(started.pid, signal);
    input.release();
    const HostRun run = host_testing::finishHost(started);

    ASSERT_EQ(whileRendering, before.size() + 1);
    EXPECT_EQ(run.status, 128 + signal);
    EXPECT_EQ(run.err, std::string("hollowtide-host: interrupted by SIG") + sigabbrev_np(signal) + "\n");
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(host_testing::fileBytes(folder.path("out.wav")), "previous");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         testing::Values(SignalCase{"Hangup", SIGHUP}, SignalCase{"Interrupt", SIGINT},
                                         SignalCase{"BrokenPipe", SIGPIPE}, SignalCase{"Quit", SIGQUIT},
                                         SignalCase{"Terminate", SIGTERM}),
                         host_testing::CaseName());

// SIGKILL leaves no chance to clean up: the temporary file stays, under a name that carries
// the writer's process id, and the next run into that folder removes it. Files of runs that
// still go on (this test's own id stands for one) and files of no run stay.
TEST(KilledBySigkill, TheNextRunRemovesTheTemporaryFileLeftBehind)
{
    ScratchFolder folder;
    host_testing::HeldInput input(folder.path("in.pipe"), longInput(folder));
    host_testing::writeFile(folder.path("out.wav"), "previous");
    const std::string running = ".out.wav.hollowtide-" + std::to_string(getpid()) + ".AbC123";
    for (const std::string& name : {running, std::string(".out.wav.x1Y2z3"), std::string(".notes.hollowtide-x.AbC123")})
        host_testing::writeFile(folder.path(name), "kept");
    const std::vector<std::string> before = folder.names();

    ScratchFolder scratch;
    const host_testing::StartedHost started = startCaughtRender(folder, scratch, input, before.size());
    kill(started.pid, SIGKILL);
    input.release();
    EXPECT_EQ(host_testing::finishHost(started).status, 128 + SIGKILL);
    std::vector<std::string> left;
    for (const std::string& name : folder.names())
        if (std::find(before.begin(), before.end(), name) == before.end()) left.push_back(name);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(std::regex_match(left[0], std::regex("\\.out\\.wav\\.hollowtide-" + std::to_string(started.pid) +
                                                     "\\.[A-Za-z0-9]{6}")))
        << left[0];

    Audio shortInput;
    shortInput.samples = host_testing::testSignal(100, 2, shortInput.sampleRate);
    host_testing::writeAudio(scratch.path("short.wav"), shortInput, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const HostRun next = host_testing::runHost({"render", scratch.path("short.wav"), folder.path("other.wav"), "--quiet"});
    EXPECT_EQ(next.status, 0) << next.err;
    std::vector<std::string> expected = before;
    expected.push_back("other.wav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
    EXPECT_EQ(host_testing::fileBytes(folder.path("out.wav")), "previous");
}

// The real thing: OUT is a FIFO whose reader closes it after the first few bytes.
TEST(EndedBySignal, AReaderThatGoesAwayEndsTheRenderWithBrokenPipe)
{
    ScratchFolder folder;
    Audio input;
    input.samples = host_testing::testSignal(48000, 2, input.sampleRate);
    host_testing::writeAudio(folder.path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    host_testing::FifoReader reader(folder.path("stream"), 100);
    const std::vector<std::string> before = folder.names();

    const HostRun run = host_testing::runHost({"render", folder.path("in.wav"), folder.path("stream")});
    const std::string received = reader.finish();

    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.err, "hollowtide-host: interrupted by SIGPIPE\n");
    EXPECT_GE(received.size(), 100u);
    EXPECT_EQ(received.substr(0, 4), "RIFF");
    EXPECT_EQ(folder.names(), before);
}

}  // namespace
