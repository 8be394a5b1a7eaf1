// SPDX-License-Identifier: MIT
#include "host/audio/level_plot.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// The margins leave a plot area of 880 by 310: 960 - 60 - 20 wide and 420 - 40 - 70 high. The
// bottom margin has to hold the beat labels, the caption and the legend.
constexpr double kWidth = 960, kHeight = 420;
constexpr double kLeft = 60, kRight = 20, kTop = 40, kBottom = 70;
// The range is a multiple of the 6 dB grid step, so the eight grid lines fall on both edges.
constexpr double kTopDb = 0, kBottomDb = -42;

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Makes text fit for the content of an SVG element. It goes over the input once, so the ampersands
// it adds are not escaped again.
std::string escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '&') result += "&amp;";
        else if (c == '<') result += "&lt;";
        else if (c == '>') result += "&gt;";
        else result += c;
    }
    return result;
}

}  // namespace

std::string levelPlotSvg(const std::vector<LevelCurve>& curves, const PlotFrame& frame)
{
    size_t points = 0;
    // The longest curve sets the time span; a shorter one ends before the right edge.
    for (const LevelCurve& curve : curves) points = std::max(points, curve.levelsDb.size());
    const double seconds = static_cast<double>(points) * frame.windowSeconds;
    const double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
    // Over 8 seconds, t = 2 gives 60 + 2 / 8 * 880 = 280.
    auto x = [&](double t) { return kLeft + t / seconds * plotWidth; };
    // SVG's y grows downwards, so louder levels get smaller values: -21 dB gives 40 + 21 / 42 *
    // 310 = 195. Levels outside the range are drawn on its edge, so silence at -120 dB lies at
    // 350.
    auto y = [&](double db) {
        return kTop + (kTopDb - std::clamp(db, kBottomDb, kTopDb)) / (kTopDb - kBottomDb) * plotHeight;
    };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) + "\" height=\"" +
                      number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(kHeight) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + number(kLeft) + "\" y=\"24\" font-size=\"15\">" + escaped(frame.title) + "</text>\n";
    for (double db = kTopDb; db >= kBottomDb; db -= 6) {
        svg += "<line x1=\"" + number(kLeft) + "\" x2=\"" + number(kWidth - kRight) + "\" y1=\"" + number(y(db)) +
               "\" y2=\"" + number(y(db)) + "\" stroke=\"#e4e4e4\"/>\n";
        // The 4 units down bring the middle of the digits to the grid line, as y places the text's
        // baseline.
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(y(db) + 4) + "\" text-anchor=\"end\">" +
               std::to_string(static_cast<int>(db)) + " dB</text>\n";
    }
    // Rounds to the nearest beat, so that a span of 7.99 beats from inexact division still counts
    // as 8.
    const int beats = static_cast<int>(seconds / frame.secondsPerBeat + 0.5);
    // Runs one past the last beat to draw the closing line, which gets no label.
    for (int beat = 0; beat <= beats; ++beat) {
        // Bars are taken to have four beats, here and in the labels.
        const bool barLine = beat % 4 == 0;
        const double bx = x(beat * frame.secondsPerBeat);
        svg += "<line x1=\"" + number(bx) + "\" x2=\"" + number(bx) + "\" y1=\"" + number(kTop) + "\" y2=\"" +
               number(kHeight - kBottom) + "\" stroke=\"" + (barLine ? "#888" : "#ccc") + "\"/>\n";
        // With firstBar 5, beat 6 is labelled 5 + 6 / 4 = 6 and 6 % 4 + 1 = 3, so "6.3".
        if (beat < beats)
            svg += "<text x=\"" + number(bx + 3) + "\" y=\"" + number(kHeight - kBottom + 14) + "\">" +
                   std::to_string(frame.firstBar + beat / 4) + "." + std::to_string(beat % 4 + 1) + "</text>\n";
    }
    double legendX = kLeft;
    for (const LevelCurve& curve : curves) {
        std::string path;
        // A level stands for its whole window, so its point is at the window's middle: with 0.1 s
        // windows the first is at 0.05 s.
        for (size_t i = 0; i < curve.levelsDb.size(); ++i)
            path += (i == 0 ? "M" : " L") + number(x((static_cast<double>(i) + 0.5) * frame.windowSeconds)) + " " +
                    number(y(curve.levelsDb[i]));
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + curve.colour + "\" stroke-width=\"1.5\"/>\n";
        const double ly = kHeight - 22;
        svg += "<rect x=\"" + number(legendX) + "\" y=\"" + number(ly - 9) + "\" width=\"14\" height=\"4\" fill=\"" +
               curve.colour + "\"/>\n";
        svg += "<text x=\"" + number(legendX + 20) + "\" y=\"" + number(ly - 3) + "\">" + escaped(curve.label) + "</text>\n";
        // The text's width is estimated at 6.5 units a byte, from the label before escaping:
        // "Drums" moves the next entry 30 + 32.5 = 62.5 to the right.
        legendX += 30 + 6.5 * static_cast<double>(curve.label.size());
    }
    svg += "<text x=\"" + number(kWidth - kRight) + "\" y=\"" + number(kHeight - kBottom + 30) +
           "\" text-anchor=\"end\">bar.beat; RMS level over " + number(frame.windowSeconds * 1000) + " ms windows</text>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace host
