// SPDX-License-Identifier: MIT
// An SVG picture of level curves over a stretch of bars, with the beats marked.
#pragma once

#include <string>
#include <vector>

namespace host {

struct LevelCurve {
    std::string label;
    std::string colour;
    std::vector<double> levelsDb;  // one per window, all curves over the same time
};

struct PlotFrame {
    double windowSeconds;  // the time one level stands for
    double secondsPerBeat;
    int firstBar;          // the number shown for the first bar of the picture
    std::string title;
};

std::string levelPlotSvg(const std::vector<LevelCurve>& curves, const PlotFrame& frame);

}  // namespace host
