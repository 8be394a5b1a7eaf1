// SPDX-License-Identifier: MIT
// A progress line on standard error: a bar, the share done, the time taken and an
// estimate of what remains. By default it appears on a terminal once the work has taken
// a second; it can be asked for anywhere, or silenced. Its times come from the clock its
// caller hands it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace host {

enum class ProgressShown { onTerminalWhenSlow, always, never };

class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    ProgressBar(int64_t total, ProgressShown shown, Now now);
    ~ProgressBar();  // clears the line on a terminal, else ends it
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);

private:
    int64_t total;
    bool onTerminal;
    ProgressShown shown;
    Now now;
    bool drawnOnce = false;
    Clock::time_point started;
    Clock::time_point drawn;
};

}  // namespace host
