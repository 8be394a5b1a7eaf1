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
#include <mutex>
#include <regex>
#include <thread>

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
    std::string text()
    {
        const std::lock_guard<std::mutex> lock(guard);
        return shown;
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
    // Ten minutes of audio in blocks of 8 frames take well over a second.
    host_testing::Audio input;
    input.sampleRate = 8000;
    input.channels = 1;
    input.samples.assign(8000 * 600, 0.25f);
    host_testing::writeAudio(folder.path("long.wav"), input, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    const Clock::time_point started = Clock::now();
    const host_testing::StartedHost host = host_testing::startHost(
        {"render", folder.path("long.wav"), folder.path("out.wav"), "--block", "8"}, folder.path(""), {"", "", terminal.path()});
    while (terminal.text().find("rendering [") == std::string::npos && Clock::now() - started < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double firstShown = std::chrono::duration<double>(Clock::now() - started).count();
    kill(host.pid, SIGINT);
    const HostRun run = host_testing::finishHost(host);
    const std::string shown = terminal.finish();

    EXPECT_EQ(run.status, 130);
    EXPECT_GE(firstShown, 1.0);
    EXPECT_TRUE(std::regex_search(shown, std::regex("^\rrendering \\[[#.]{30}\\] +[0-9]+%  [0-9]+:[0-9]{2} elapsed, "
                                                    "[0-9]+:[0-9]{2} left ")))
        << shown;
    // The line is cleared before the last message.
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r +\rhollowtide-host: interrupted by SIGINT\r\n$"))) << shown;
}

TEST_F(Progress, OnATerminalAQuickRenderShowsOnlyTheSummary)
{
    Terminal terminal;
    if (!terminal.usable()) GTEST_SKIP() << "no pseudo-terminal here";
    const Clock::time_point started = Clock::now();
    const host_testing::StartedHost host = host_testing::startHost(
        {"render", folder.path("in.wav"), folder.path("out.wav")}, folder.path(""), {"", "", terminal.path()});
    const HostRun run = host_testing::finishHost(host);
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_EQ(run.status, 0);
    // A loaded machine may stretch the render past the second, and then the bar may show.
    const std::string bar = took >= 1.0 ? "(\rrendering [^\r]*)*\r +\r" : "";
    EXPECT_TRUE(std::regex_match(terminal.finish(), std::regex(bar + "[^\r]*/in\\.wav -> [^\r]*\r\n")));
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
