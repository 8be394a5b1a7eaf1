/*
 * Draws a text bar on standard error when that is a terminal, redrawing it in place after a
 * carriage return. Calls to update() draw nothing in the first second and then at most every 100
 * ms; the destructor blanks the line.
 */
#include "host/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace host {

namespace {
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 40;
}  // namespace

ProgressBar::ProgressBar(int64_t work) : total(work > 0 ? work : 1), onTerminal(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar()
{
    if (shown) std::fprintf(stderr, "\r%*s\r", kWidth + 20, "");
}

void ProgressBar::update(int64_t done)
{
    if (!onTerminal) return;
    const Clock::time_point now = Clock::now();
    if (now - started < kQuietStart || now - drawn < kRedrawEvery) return;
    drawn = now;
    shown = true;
    // With 50 of 200 done, 10 of the 40 places are filled and 25% is shown.
    const int filled = static_cast<int>(done * kWidth / total);
    const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.');
    std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), static_cast<int>(done * 100 / total));
    std::fflush(stderr);
}

}  // namespace host
