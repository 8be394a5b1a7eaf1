// SPDX-License-Identifier: MIT
#include "host/commands/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace host {

namespace {
// Draws a progress line on standard error and redraws it in place with a carriage return. Callers
// pass update() the total done so far, not an increment; it decides from the mode, the terminal
// and the clock whether to draw at all. The destructor tidies up only if something was drawn.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 30;
// The destructor blanks this many columns, so it must cover the longest line that update() prints.
constexpr int kLineWidth = kWidth + 50;

// m:ss, or h:mm:ss from an hour on.
std::string clockTime(double seconds)
{
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}
}  // namespace

// A total of at least 1 keeps update() from dividing by zero. The member now is declared before
// started, so it is ready when started calls it.
ProgressBar::ProgressBar(int64_t work, ProgressShown when, Now clock)
    : total(work > 0 ? work : 1), onTerminal(isatty(STDERR_FILENO) == 1), shown(when), now(std::move(clock)),
      started(now()), drawn(started)
{
}

ProgressBar::~ProgressBar()
{
    if (!drawnOnce) return;
    if (onTerminal)
        std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
    else
        std::fputc('\n', stderr);
}

void ProgressBar::update(int64_t done)
{
    if (shown == ProgressShown::never || (shown == ProgressShown::onTerminalWhenSlow && !onTerminal)) return;
    const Clock::time_point time = now();
    const bool waiting = shown == ProgressShown::onTerminalWhenSlow && time - started < kQuietStart;
    // The redraw limit does not hold back the final update, so a bar once shown also reaches 100%.
    if (waiting || (drawnOnce && time - drawn < kRedrawEvery && done < total)) return;
    drawn = time;
    drawnOnce = true;
    const double elapsed = std::chrono::duration<double>(time - started).count();
    // Assumes a steady pace: a quarter done in 10 s leaves 10 * 3 / 1 = 30 s.
    const std::string left =
        done > 0 ? clockTime(elapsed * static_cast<double>(total - done) / static_cast<double>(done)) : "?";
    // done must lie between 0 and total; outside that, one of the two string lengths below would
    // be negative.
    const int filled = static_cast<int>(done * kWidth / total);
    const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%  %s elapsed, %s left ", bar.c_str(),
                 static_cast<int>(done * 100 / total), clockTime(elapsed).c_str(), left.c_str());
    std::fflush(stderr);
}

}  // namespace host
