// SPDX-License-Identifier: MIT
// Where each part of the editor lies in a view of a given size in device pixels at a
// given scale factor: whole pixels, all within the view however small it is.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/published_playback.h"

namespace editor {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool contains(double px, double py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct Layout {
    int32_t width = 0;
    int32_t height = 0;
    double scale = 1.0;
    // The period's curve, its gain axis's labels to the left of it.
    Rect curve;
    Rect gainLabels;
    Rect meters[rad::kMaxPublishedMeters];
    // One cell per control, row by row, in the order of the controls.
    std::vector<Rect> controls;
    double handleRadius = 5.0;
    double fontSize = 11.0;
};

Layout layoutOf(int32_t width, int32_t height, double scale, int32_t controlCount);

}  // namespace editor
