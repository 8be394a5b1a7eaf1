// SPDX-License-Identifier: MIT
#include "host/commands/threshold_setting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/commands/bench_signals.h"
#include "host/text/failure.h"

namespace host {
namespace {

constexpr int kSearchSteps = 1000;

std::optional<float> shownNumber(const std::string& display)
{
    char* end = nullptr;
    const float shown = std::strtof(display.c_str(), &end);
    if (end == display.c_str()) return std::nullopt;
    return shown;
}

// The host value as text that reads back as the same float.
std::string hostValueText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Searches the host values in steps for the one whose display is nearest the wish.
void setNearestHostValue(const PluginSession& session, const Parameter& parameter, float thresholdDb)
{
    float best = 0.0f;
    float bestDistance = INFINITY;
    for (int step = 0; step <= kSearchSteps; ++step) {
        const float value = static_cast<float>(step) / static_cast<float>(kSearchSteps);
        session.setNormalized(parameter, hostValueText(value), OutOfRange::Refuse);
        const std::optional<float> shown = shownNumber(session.display(parameter));
        if (!shown) continue;
        const float distance = std::fabs(*shown - thresholdDb);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = value;
        }
    }
    session.setNormalized(parameter, hostValueText(best), OutOfRange::Refuse);
}

}  // namespace

int lowerThresholds(const PluginSession& session, float thresholdDb)
{
    int set = 0;
    for (const Parameter& parameter : session.parameters()) {
        if (!measuring::namesAThreshold(parameter.name) || !shownNumber(session.display(parameter))) continue;
        if (session.setNormalized) {
            try {
                setNearestHostValue(session, parameter, thresholdDb);
                ++set;
                continue;
            } catch (const Failure&) {
                // A format whose controls have no host values refuses them: the level itself.
            }
        }
        char level[32];
        std::snprintf(level, sizeof level, "%g", static_cast<double>(thresholdDb));
        session.set(parameter, level, OutOfRange::Clamp);
        ++set;
    }
    return set;
}

}  // namespace host
