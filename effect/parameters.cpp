// SPDX-License-Identifier: MIT
#include <iterator>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "effect/version.h"
#include "framework/four_char_code.h"

namespace {

// Starting levels in percent of Point 1 to Point 8, read with n - 1 by the loop that adds them.
// They rise from the full duck to full level and stay there for the last two points.
constexpr float pointDefaults[8] = {0.0f, 4.0f, 16.0f, 40.0f, 70.0f, 91.0f, 100.0f, 100.0f};

// Leaves the kind at what ParamInfo starts with and gives every float parameter one decimal. The
// two callers that pass log as true, Smooth and W1 Release, have ranges that start above zero,
// which a logarithmic scale needs.
rad::ParamInfo floatParam(const char* id, const char* name, const char* unit, float min, float max,
                          float defaultValue, const char* comment, bool log = false)
{
    rad::ParamInfo info;
    info.id = id;
    info.name = name;
    info.unit = unit;
    info.comment = comment;
    info.min = min;
    info.max = max;
    info.defaultValue = defaultValue;
    info.log = log;
    info.decimals = 1;
    return info;
}

// Sets no range or unit, so those stay as ParamInfo initialises them; defaultValue is 1 for on and
// 0 for off.
rad::ParamInfo boolParam(const char* id, const char* name, float defaultValue, const char* comment)
{
    rad::ParamInfo info;
    info.kind = rad::ParamKind::Bool;
    info.id = id;
    info.name = name;
    info.comment = comment;
    info.defaultValue = defaultValue;
    return info;
}

rad::ParamInfo choiceParam(const char* id, const char* name, std::vector<std::string>&& choices, int32_t defaultIndex,
                           const char* comment)
{
    rad::ParamInfo info = rad::makeChoiceParam(id, name, std::move(choices), defaultIndex);
    info.comment = comment;
    return info;
}

}  // namespace

// The order of the steps matters: the parameters are added first, because the cell pointers are
// taken from paramValues, and the meters come before the loop that fills their playback cells.
HOLLOWTIDE::HOLLOWTIDE()
{
    name = "HOLLOW TIDE";
    vendor = "Lorvane";
    uniqueId = static_cast<uint32_t>(rad::fourCharCode("Lv1T"));
    version = hollowtide::kVstVersion;
    isInstrument = false;
    numInputs = 2;
    numOutputs = 2;
    receivesMidi = false;
    sendsMidi = false;
    // Fixed for the life of the instance: switching W1 On off only crossfades to the delayed
    // input, so the delay reported to the host still holds.
    latencySamples = hollowtide::kLimiterDelay;
    tailSamples = 0;
    writesEveryOutputFrame = true;

    // From here on the calls must follow ParamIndex exactly, since cells and presets are looked up
    // by position. Fifteen calls fill 0 to 14, and the loop adds kPoint1 onwards.
    addParameter(floatParam("output", "Output", "dB", -24.0f, 6.0f, 0.0f, "Gain after the pump, before the limiter"));
    addParameter(floatParam("depth", "Depth", "%", 0.0f, 100.0f, 75.0f, "How deep the duck goes"));
    // Presets store a choice as its position in this list, so reordering it would change their
    // rate. The default 2 is "1/4", the same as kQuarter.
    addParameter(choiceParam("rate", "Rate", {"1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"}, 2,
                             "Length of one pump cycle, in notes of the host's tempo"));
    addParameter(choiceParam("shape", "Shape", {"Gentle", "Classic", "Hard", "Swell", "Custom"}, 1,
                             "Curve on which the gain recovers after the duck"));
    addParameter(floatParam("hold", "Hold", "%", 0.0f, 40.0f, 8.0f, "Share of the cycle that stays fully ducked"));
    addParameter(floatParam("recovery", "Recovery", "%", 10.0f, 100.0f, 75.0f,
                            "Share of the rest of the cycle over which the gain recovers"));
    addParameter(floatParam("phase", "Phase", "%", 0.0f, 100.0f, 0.0f, "Shifts the cycle against the beat"));
    addParameter(floatParam("smoothing", "Smooth", "ms", 0.5f, 20.0f, 2.0f, "Glide of the pump gain", true));
    addParameter(floatParam("mix", "Mix", "%", 0.0f, 100.0f, 100.0f, "Scales the duck together with Depth"));
    addParameter(boolParam("pump_on", "Pump On", 1.0f, "Switches the pump on"));
    addParameter(boolParam("run_stopped", "Run Stopped", 0.0f,
                           "Keeps pumping on an own clock while the transport stands still"));
    addParameter(boolParam("limiter", "W1 On", 1.0f,
                           "Crossfades between the limited and the unlimited signal; the delay stays"));
    addParameter(floatParam("threshold", "W1 Threshold", "dB", -24.0f, 0.0f, 0.0f, "Drive into the limiter"));
    addParameter(floatParam("ceiling", "W1 Ceiling", "dB", -12.0f, 0.0f, -1.0f, "Highest output level of the limiter"));
    addParameter(floatParam("release", "W1 Release", "ms", 10.0f, 1000.0f, 120.0f,
                            "Recovery time of the limiter's gain", true));
    // Counts from 1 for the ids and names. With n = 3, "point_3" lands at index kPoint1 + 2 = 17
    // and starts at pointDefaults[2], 16 %.
    for (int n = 1; n <= 8; ++n) {
        const std::string number = std::to_string(n);
        const std::string comment = "Level " + number + " of the eight that draw the Custom curve";
        addParameter(floatParam(("point_" + number).c_str(), ("Point " + number).c_str(), "%", 0.0f, 100.0f,
                                pointDefaults[n - 1], comment.c_str()));
    }
    // Runs only once all 23 parameters exist; with fewer, it would read past the end of
    // paramValues.
    for (int32_t i = 0; i < hollowtide::kNumParams; ++i) valueCells[i] = paramValues[static_cast<size_t>(i)].get();

    // The limiter's gain is its sum of envelopes times a scale; the sum is kLimiterSumWeight at
    // unity gain.
    meters.push_back({"gain_reduction", "W1 Reduction",
                      "How far the limiter's gain lies below unity at the end of the block; it is worked out "
                      "while W1 On crossfades the limiter out too",
                      &chunk.limiter.sum27, hollowtide::kLimiterSumWeight, true, 0.0f, 60.0f});
    // Must stay second, because publishPlayback writes pumpGain to meterCells[1].
    meters.push_back({"pump_gain", "Pump Gain", "The pump's smoothed gain at the end of the block", &chunk.pumpGain,
                      1.0f, false, -60.0f, 0.0f});
    // Until the first block, an editor shows the meters at unity.
    for (size_t i = 0; i < meters.size() && i < std::size(playback.meterCells); ++i) {
        // Cells hold the raw value, not the scaled gain, so the first starts at kLimiterSumWeight
        // and the second at 1.
        playback.meterCells[i].store(meters[i].unity);
    }
}
