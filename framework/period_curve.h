// SPDX-License-Identifier: MIT
// An effect whose gain follows a curve over a musical period, as an editor draws it: the
// effect works the curve out from its current parameter values with its own arithmetic,
// so the picture is what the audio does. Called from the editor's thread, never the audio
// thread (but for periodQuarterNotes, which reads one cell); the values are read from the
// parameter cells.
#pragma once

#include <cstdint>

namespace rad {

// A parameter that sets one point of a curve drawn by hand.
struct CurvePoint {
    int32_t parameter;
    // Where the point lies now: its place in the period (0 up to 1) and the gain there.
    double position;
    float gain;
};

constexpr int32_t kMaxCurvePoints = 16;

struct CurvePoints {
    int32_t count = 0;
    // Whether the curve follows the points now (their shape is the one chosen).
    bool shaping = false;
    CurvePoint points[kMaxCurvePoints] = {};
};

class PeriodCurve {
public:
    // The period's length in quarter notes.
    virtual double periodQuarterNotes() const = 0;
    // The gains at count positions spread evenly over one period, the first at its start.
    virtual void periodGains(float* gains, int32_t count) const = 0;
    virtual CurvePoints curvePoints() const = 0;

protected:
    ~PeriodCurve() = default;
};

}  // namespace rad
