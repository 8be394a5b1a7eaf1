// SPDX-License-Identifier: MIT
// The progress line's rules on a clock that the test moves: on a terminal it waits a
// second before it shows, it is redrawn at most every 100 milliseconds (always at the
// end), it estimates the time left from the share done, and it leaves no trace on a
// terminal; elsewhere it shows only when asked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "host/commands/progress_bar.h"

namespace {

using host::ProgressBar;
using host::ProgressShown;
using std::chrono::milliseconds;

// Standard error sent, for the scope, to a pseudo-terminal or to a pipe, whose other
// end the test reads.
class CapturedError {
public:
    explicit CapturedError(bool terminal)
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int writing = -1;
        if (terminal) {
            reading = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (reading >= 0 && grantpt(reading) == 0 && unlockpt(reading) == 0)
                writing = open(ptsname(reading), O_RDWR | O_NOCTTY | O_CLOEXEC);
        } else if (int ends[2]; pipe2(ends, O_CLOEXEC) == 0) {
            reading = ends[0];
            writing = ends[1];
        }
        if (writing < 0) return;
        fcntl(reading, F_SETFL, O_NONBLOCK);
        dup2(writing, STDERR_FILENO);
        close(writing);
        captured = true;
    }
    ~CapturedError()
    {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        if (reading >= 0) close(reading);
    }
    CapturedError(const CapturedError&) = delete;
    CapturedError& operator=(const CapturedError&) = delete;

    bool usable() const { return captured; }
    // What was written since the last call.
    std::string taken()
    {
        std::fflush(stderr);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(reading, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    int saved = -1;
    int reading = -1;
    bool captured = false;
};

// A clock that stands still until the test moves it.
class TestClock {
public:
    ProgressBar::Now now()
    {
        return [this] { return time; };
    }
    void at(milliseconds sinceStart) { time = ProgressBar::Clock::time_point(sinceStart) + std::chrono::hours(1); }

private:
    ProgressBar::Clock::time_point time = ProgressBar::Clock::time_point(std::chrono::hours(1));
};

std::string line(const char* bar, const char* percent, const char* elapsed, const char* left)
{
    return std::string("\rrendering [") + bar + "] " + percent + "  " + elapsed + " elapsed, " + left + " left ";
}

const std::string kCleared = "\r" + std::string(80, ' ') + "\r";

TEST(ProgressBarOnATerminal, WaitsASecondThenRedrawsEveryTenthOfASecondAndClearsItsLine)
{
    CapturedError error(true);
    if (!error.usable()) GTEST_SKIP() << "no pseudo-terminal here";
    TestClock clock;
    {
        ProgressBar bar(1000, ProgressShown::onTerminalWhenSlow, clock.now());
        struct Step {
            int atMilliseconds;
            int64_t done;
            std::string shown;
        };
        const Step steps[] = {
            {0, 0, ""},
            {999, 400, ""},
            {1000, 500, line("###############...............", " 50%", "0:01", "0:01")},
            {1099, 600, ""},
            {1100, 550, line("################..............", " 55%", "0:01", "0:01")},
            {1150, 999, ""},
            // The last update always shows.
            {1160, 1000, line("##############################", "100%", "0:01", "0:00")},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.atMilliseconds);
            clock.at(milliseconds(step.atMilliseconds));
            bar.update(step.done);
            EXPECT_EQ(error.taken(), step.shown);
        }
    }
    EXPECT_EQ(error.taken(), kCleared);
}

TEST(ProgressBarOnATerminal, AQuickRenderLeavesNothing)
{
    CapturedError error(true);
    if (!error.usable()) GTEST_SKIP() << "no pseudo-terminal here";
    TestClock clock;
    {
        ProgressBar bar(10, ProgressShown::onTerminalWhenSlow, clock.now());
        for (int64_t done = 0; done <= 10; ++done) {
            clock.at(milliseconds(99 * done));
            bar.update(done);
        }
    }
    EXPECT_EQ(error.taken(), "");
}

TEST(ProgressBarElsewhere, ShowsOnlyWhenAskedAndEndsItsLine)
{
    struct Case {
        const char* name;
        ProgressShown shown;
        std::string expected;
    };
    const Case cases[] = {
        {"by default", ProgressShown::onTerminalWhenSlow, ""},
        {"silenced", ProgressShown::never, ""},
        // At once, then no sooner than 100 ms after the last; hours as h:mm:ss.
        {"asked for", ProgressShown::always,
         line("..............................", "  0%", "0:00", "?") +
             line("..............................", "  1%", "1:00:00", "99:00:00") +
             line("##############################", "100%", "1:00:00", "0:00") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedError error(false);
        ASSERT_TRUE(error.usable());
        TestClock clock;
        {
            ProgressBar bar(100, c.shown, clock.now());
            bar.update(0);
            clock.at(milliseconds(50));
            bar.update(1);
            clock.at(std::chrono::hours(1));
            bar.update(1);
            clock.at(std::chrono::hours(1) + milliseconds(99));
            bar.update(50);
            bar.update(100);
        }
        EXPECT_EQ(error.taken(), c.expected);
    }
}

}  // namespace
