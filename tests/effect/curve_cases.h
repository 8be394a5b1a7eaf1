// SPDX-License-Identifier: MIT
// Settings that move the pump's curve, as a table: the effect's curve evaluation and the
// editor's drawing of it are both held to every case.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/hollowtide.h"

namespace effect_tests {

struct Setting {
    int32_t parameter;
    float plain;
};

struct CurveCase {
    const char* name;
    std::vector<Setting> settings;
};

// Every shape, the custom curve, and each setting that moves the curve, on its own and
// together; the rate indices cover the power-of-two cycles and the dotted one.
inline std::vector<CurveCase> curveCases()
{
    return {
        {"gentle", {{hollowtide::kShape, 0.0f}}},
        {"classic", {{hollowtide::kShape, 1.0f}}},
        {"hard", {{hollowtide::kShape, 2.0f}}},
        {"swell", {{hollowtide::kShape, 3.0f}}},
        {"custom", {{hollowtide::kShape, 4.0f}}},
        {"custom drawn",
         {{hollowtide::kShape, 4.0f}, {hollowtide::kPoint1, 30.0f}, {hollowtide::kPoint1 + 2, 100.0f}, {hollowtide::kPoint1 + 3, 10.0f}, {hollowtide::kPoint1 + 7, 60.0f}}},
        {"hold", {{hollowtide::kHold, 40.0f}}},
        {"recovery", {{hollowtide::kRecovery, 10.0f}}},
        {"phase", {{hollowtide::kPhase, 37.5f}}},
        {"depth", {{hollowtide::kDepth, 30.0f}}},
        {"mix", {{hollowtide::kMix, 45.0f}}},
        {"whole note", {{hollowtide::kRate, 0.0f}, {hollowtide::kShape, 2.0f}}},
        {"sixteenth", {{hollowtide::kRate, 4.0f}, {hollowtide::kPhase, 80.0f}}},
        {"dotted quarter", {{hollowtide::kRate, 6.0f}, {hollowtide::kHold, 12.0f}, {hollowtide::kRecovery, 40.0f}}},
        {"everything",
         {{hollowtide::kRate, 1.0f}, {hollowtide::kShape, 4.0f}, {hollowtide::kHold, 20.0f}, {hollowtide::kRecovery, 55.0f}, {hollowtide::kPhase, 12.0f}, {hollowtide::kDepth, 90.0f},
          {hollowtide::kMix, 70.0f}, {hollowtide::kPoint1 + 4, 5.0f}}},
    };
}

}  // namespace effect_tests
