// SPDX-License-Identifier: MIT
#include "editor/layout.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

// Sizes in logical pixels, multiplied by the scale factor.
constexpr double kMargin = 8.0;
constexpr double kGainLabelWidth = 38.0;
constexpr double kMeterWidth = 14.0;
constexpr double kGap = 6.0;
constexpr double kControlMinimumWidth = 84.0;
constexpr double kControlHeight = 38.0;
constexpr double kHandleRadius = 5.0;
constexpr double kFontSize = 11.0;

int32_t pixels(double logical, double scale)
{
    return static_cast<int32_t>(std::lround(logical * scale));
}

// A rectangle from its edges, cut to the view; an empty one where the edges cross.
Rect between(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    left = std::clamp(left, 0, width);
    right = std::clamp(right, left, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, top, height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

Layout layoutOf(int32_t width, int32_t height, double scale, int32_t controlCount)
{
    Layout layout;
    width = std::max(width, 0);
    height = std::max(height, 0);
    scale = scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
    layout.width = width;
    layout.height = height;
    layout.scale = scale;
    layout.handleRadius = kHandleRadius * scale;
    layout.fontSize = kFontSize * scale;

    const int32_t margin = pixels(kMargin, scale);
    const int32_t gap = pixels(kGap, scale);

    // The controls fill rows at the bottom, as many to a row as fit.
    const int32_t rowWidth = std::max(width - 2 * margin, 0);
    const int32_t columns =
        std::clamp(rowWidth / std::max(pixels(kControlMinimumWidth, scale), 1), 1, std::max(controlCount, 1));
    const int32_t rows = (controlCount + columns - 1) / columns;
    // They take half the view at most, the plot above them the rest.
    const int32_t controlHeight = std::min(pixels(kControlHeight, scale), height / 2 / std::max(rows, 1));
    const int32_t controlsTop = height - margin - rows * controlHeight;
    for (int32_t i = 0; i < controlCount; ++i) {
        const int32_t row = i / columns;
        const int32_t column = i % columns;
        const int32_t left = margin + rowWidth * column / columns;
        const int32_t right = margin + rowWidth * (column + 1) / columns;
        const int32_t top = controlsTop + row * controlHeight;
        layout.controls.push_back(between(left + 1, top + 1, right - 1, top + controlHeight - 1, width, height));
    }

    // The meters stand at the right, above the controls.
    const int32_t meterWidth = pixels(kMeterWidth, scale);
    const int32_t plotBottom = controlsTop - gap;
    int32_t metersLeft = width - margin;
    for (int32_t m = rad::kMaxPublishedMeters - 1; m >= 0; --m) {
        metersLeft -= meterWidth;
        layout.meters[m] = between(metersLeft, margin, metersLeft + meterWidth, plotBottom, width, height);
        metersLeft -= gap;
    }

    // The plot leaves room above and below for the labels of its top and bottom lines.
    const int32_t curveLeft = margin + pixels(kGainLabelWidth, scale);
    const int32_t plotTop = margin + pixels(kFontSize / 2.0, scale);
    layout.gainLabels = between(margin, 0, curveLeft - gap / 2, plotBottom + gap, width, height);
    layout.curve = between(curveLeft, plotTop, metersLeft - gap, plotBottom, width, height);
    return layout;
}

}  // namespace editor
