// SPDX-License-Identifier: MIT
// A progress line on standard error: a bar, the share done, the time taken and an
// estimate of what remains. By default it appears on a terminal once the work has taken
// a second; it can be asked for anywhere, or silenced.
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

enum class ProgressShown { onTerminalWhenSlow, always, never };

class ProgressBar {
public:
    ProgressBar(int64_t total, ProgressShown shown);
    ~ProgressBar();  // clears the line on a terminal, else ends it
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);

private:
    using Clock = std::chrono::steady_clock;

    int64_t total;
    bool onTerminal;
    ProgressShown shown;
    bool drawnOnce = false;
    Clock::time_point started = Clock::now();
    Clock::time_point drawn = started;
};

}  // namespace host
