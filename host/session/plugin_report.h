// SPDX-License-Identifier: MIT
// What info shows of a plug-in, in the shape every format fills: a heading, the lines of its
// format's own details, the table of its parameters, and all of it as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace host {

// A line under the heading, e.g. {"latency", "64 frames (1.3 ms at 48 kHz)"}.
struct ReportLine {
    std::string label;
    std::string text;
};

struct PluginReport {
    std::string name;
    std::string maker;
    std::vector<ReportLine> lines;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    nlohmann::ordered_json json;
};

// What the report is asked for: the sample rate the plug-in runs at, and the state file
// loaded before (empty for none) with what the format said it held.
struct ReportRequest {
    double sampleRate = 0.0;
    std::string stateFile;
    std::string stateHeld;
};

// E.g. "64 frames (1.3 ms at 48 kHz)".
std::string latencyText(int32_t frames, double sampleRate);

}  // namespace host
