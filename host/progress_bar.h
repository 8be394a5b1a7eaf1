// A progress bar on standard error for work that takes more than about a second; it
// draws nothing when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class ProgressBar {
public:
    explicit ProgressBar(int64_t total);
    ~ProgressBar();  // clears the bar
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);

private:
    using Clock = std::chrono::steady_clock;

    int64_t total;
    bool onTerminal;
    bool shown = false;
    Clock::time_point started = Clock::now();
    Clock::time_point drawn = started;
};

}  // namespace host
