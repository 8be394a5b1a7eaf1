// SPDX-License-Identifier: MIT
// A plug-in with one parameter of each kind that records what the base class tells it:
// 0 "gain" (Float -24..6 dB, default 0), 1 "steps" (Int 0..10, default 3), 2 "toggle"
// (Bool, off), 3 "mode" (Choice A, B, C, default B). Tests add parameters after these.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/plugin.h"

namespace testing_support {

class KindsPlugin : public rad::Plugin {
public:
    KindsPlugin()
    {
        rad::ParamInfo gain;
        gain.id = "gain";
        gain.min = -24.0f;
        gain.max = 6.0f;
        addParameter(gain);

        rad::ParamInfo steps;
        steps.kind = rad::ParamKind::Int;
        steps.id = "steps";
        steps.max = 10.0f;
        steps.defaultValue = 3.0f;
        addParameter(steps);

        rad::ParamInfo toggle;
        toggle.kind = rad::ParamKind::Bool;
        toggle.id = "toggle";
        addParameter(toggle);

        addParameter(rad::makeChoiceParam("mode", "Mode", {"A", "B", "C"}, 1));
    }

    void process(rad::ProcessContext&) override {}
    void parameterChanged(int32_t index, float plain) override { changes.emplace_back(index, plain); }

    std::vector<std::pair<int32_t, float>> changes;
};

}  // namespace testing_support
