#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "effect/version.h"
#include "framework/four_char_code.h"

namespace {

constexpr float pointDefaults[8] = {0.0f, 4.0f, 16.0f, 40.0f, 70.0f, 91.0f, 100.0f, 100.0f};

rad::ParamInfo floatParam(const char* id, const char* name, const char* unit, float min, float max,
                          float defaultValue, bool log = false)
{
    rad::ParamInfo info;
    info.id = id;
    info.name = name;
    info.unit = unit;
    info.min = min;
    info.max = max;
    info.defaultValue = defaultValue;
    info.log = log;
    info.decimals = 1;
    return info;
}

rad::ParamInfo boolParam(const char* id, const char* name, float defaultValue)
{
    rad::ParamInfo info;
    info.kind = rad::ParamKind::Bool;
    info.id = id;
    info.name = name;
    info.defaultValue = defaultValue;
    return info;
}

}  // namespace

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
    latencySamples = hollowtide::kLimiterDelay;
    tailSamples = 0;
    writesEveryOutputFrame = true;

    addParameter(floatParam("output", "Output", "dB", -24.0f, 6.0f, 0.0f));
    addParameter(floatParam("depth", "Depth", "%", 0.0f, 100.0f, 75.0f));
    addParameter(rad::makeChoiceParam("rate", "Rate", {"1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"}, 2));
    addParameter(rad::makeChoiceParam("shape", "Shape", {"Gentle", "Classic", "Hard", "Swell", "Custom"}, 1));
    addParameter(floatParam("hold", "Hold", "%", 0.0f, 40.0f, 8.0f));
    addParameter(floatParam("recovery", "Recovery", "%", 10.0f, 100.0f, 75.0f));
    addParameter(floatParam("phase", "Phase", "%", 0.0f, 100.0f, 0.0f));
    addParameter(floatParam("smoothing", "Smooth", "ms", 0.5f, 20.0f, 2.0f, true));
    addParameter(floatParam("mix", "Mix", "%", 0.0f, 100.0f, 100.0f));
    addParameter(boolParam("pump_on", "Pump On", 1.0f));
    addParameter(boolParam("run_stopped", "Run Stopped", 0.0f));
    addParameter(boolParam("limiter", "W1 On", 1.0f));
    addParameter(floatParam("threshold", "W1 Threshold", "dB", -24.0f, 0.0f, 0.0f));
    addParameter(floatParam("ceiling", "W1 Ceiling", "dB", -12.0f, 0.0f, -1.0f));
    addParameter(floatParam("release", "W1 Release", "ms", 10.0f, 1000.0f, 120.0f, true));
    for (int n = 1; n <= 8; ++n) {
        const std::string number = std::to_string(n);
        addParameter(floatParam(("point_" + number).c_str(), ("Point " + number).c_str(), "%", 0.0f, 100.0f,
                                pointDefaults[n - 1]));
    }
    for (int32_t i = 0; i < hollowtide::kNumParams; ++i) valueCells[i] = paramValues[static_cast<size_t>(i)].get();
}
