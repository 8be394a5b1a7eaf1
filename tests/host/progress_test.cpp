// SPDX-License-Identifier: MIT
// The progress line (a bar, the share done, the time taken and the time left): on a
// terminal once a render has taken a second, elsewhere only when --progress asks for it;
// --quiet silences it and the summary line alike.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "tests/host/held_input.h"
#include "tests/host/host_process.h"
#include "tests/host/scratch.h"

namespace {

using host_testing::HostRun;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal for the host's standard error, its other side read on a thread.
class Terminal {
public:
    Terminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        name = ptsname(master);
        // Held open here too, so the other side reads until this test lets go.
        held = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        reader = std::thread([this] {
            char buffer[4096];
            for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard<std::mutex> lock(guard);
                shown.append(buffer, static_cast<size_t>(got));
                arrived.notify_all();
            }
        });
    }
    ~Terminal()
    {
        if (reader.joinable()) finish();
        if (master >= 0) close(master);
    }

    bool usable() const { return held >= 0; }
    const std::string& path() const { return name; }
    // Whether text has been shown, waiting for it at most the given time.
    bool shows(const std::string& text, std::chrono::milliseconds longest)
    {
        std::unique_lock<std::mutex> lock(guard);
        return arrived.wait_for(lock, longest, [&] { return shown.find(text) != std::string::npos; });
    }
    // Everything shown, once the host has ended.
    std::string finish()
    {
        close(held);
        reader.join();
        return shown;
    }

private:
    int master = -1;
    int held = -1;
    std::string name;
    std::mutex guard;
    std::condition_variable arrived;
    std::string shown;
    std::thread reader;
};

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

TEST_F(Progress, OnATerminalItAppearsAfterASecond)
{
    Terminal terminal;
    if (!terminal.usable()) GTEST_SKIP() << "no pseudo-terminal here";
    // Ten minutes of audio, fed a tenth of a second at a time until the bar shows: the
    // render waits for its input, so it lasts as long as the test wants.
    host_testing::Audio audio;
    audio.sampleRate = 8000;
    audio.channels = 1;
    audio.samples.assign(8000 * 600, 0.25f);
    host_testing::writeAudio(folder.path("long.wav"), audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    host_testing::HeldInput input(folder.path("long.pipe"), host_testing::fileBytes(folder.path("long.wav")));

    const Clock::time_point started = Clock::now();
    const host_testing::StartedHost host = host_testing::startHost(
        {"render", folder.path("long.pipe"), folder.path("out.wav"), "--block", "8"}, folder.path(""), {"", "", terminal.path()});
    ASSERT_TRUE(input.connect(host));
    const std::string bar = "rendering [";
    while (!terminal.shows(bar, std::chrono::milliseconds(10)) && input.feed(1600)) {
    }
    const double firstShown = std::chrono::duration<double>(Clock::now() - started).count();
    kill(host.pid, SIGINT);
    input.release();
    const HostRun run = host_testing::finishHost(host);
    const std::string shown = terminal.finish();

    EXPECT_EQ(run.status, 130);
    // The host started after the test's clock did, so it had waited at least as long.
    EXPECT_GE(firstShown, 1.0);
    EXPECT_TRUE(std::regex_search(shown, std::regex("^\rrendering \\[[#.]{30}\\] +[0-9]+%  [0-9]+:[0-9]{2} elapsed, "
                                                    "[0-9]+:[0-9]{2} left ")))
        << shown;
    // The line is cleared before the last message.
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r +\rhollowtide-host: interrupted by SIGINT\r\n$"))) << shown;
}

// However long the render takes, a terminal keeps only the summary: any progress line is
// cleared first. (That a quick one draws none is held on a test clock in-process.)
TEST_F(Progress, OnATerminalOnlyTheSummaryStays)
{
    Terminal terminal;
    if (!terminal.usable()) GTEST_SKIP() << "no pseudo-terminal here";
    const host_testing::StartedHost host = host_testing::startHost(
        {"render", folder.path("in.wav"), folder.path("out.wav")}, folder.path(""), {"", "", terminal.path()});
    const HostRun run = host_testing::finishHost(host);
    EXPECT_EQ(run.status, 0);
    const std::string shown = terminal.finish();
    EXPECT_TRUE(std::regex_match(shown, std::regex("((\rrendering [^\r]*)+\r +\r)?[^\r]*/in\\.wav -> [^\r]*\r\n")))
        << shown;
}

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
