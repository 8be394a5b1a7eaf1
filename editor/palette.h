// SPDX-License-Identifier: MIT
// The editor's colours: each element has one of its own, so that a picture tells them apart.
#pragma once

namespace editor {

struct Colour {
    double red;
    double green;
    double blue;
};

namespace palette {
constexpr Colour kBackground{0.09, 0.10, 0.13};
constexpr Colour kGrid{0.24, 0.26, 0.31};
constexpr Colour kPeriodStart{0.38, 0.40, 0.47};
constexpr Colour kLabel{0.62, 0.64, 0.70};
constexpr Colour kCurve{1.00, 0.62, 0.16};
constexpr Colour kHandle{0.96, 0.96, 0.96};
constexpr Colour kPlayhead{0.28, 0.84, 1.00};
constexpr Colour kMeterTrack{0.15, 0.16, 0.20};
constexpr Colour kReductionMeter{0.94, 0.22, 0.30};
constexpr Colour kGainMeter{0.36, 0.86, 0.44};
constexpr Colour kPeakHold{1.00, 1.00, 0.55};
constexpr Colour kControl{0.14, 0.15, 0.19};
constexpr Colour kControlActive{0.20, 0.22, 0.28};
constexpr Colour kControlValue{0.33, 0.52, 0.96};
constexpr Colour kText{0.88, 0.89, 0.92};
}  // namespace palette

}  // namespace editor
