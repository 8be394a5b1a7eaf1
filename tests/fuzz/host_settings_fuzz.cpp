// SPDX-License-Identifier: MIT
// The host's handling of what --set, --set-normalized and --at carry: ID=TEXT and BEAT
// texts built from the input (ids, names and indexes of the parameters, numbers with and
// without units, labels in any case, any text) against parameters of any kind, range,
// unit and labels (ends that are finite, in either order). A setting is refused with a Failure, or read into a text that the
// parameter accepts: one of its labels, or a number within its range; a host value lies
// from 0 to 1. The --at changes are then applied at their frames.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/session/plugin_session.h"
#include "host/session/timed_settings.h"
#include "host/session/value_reading.h"
#include "host/text/failure.h"
#include "tests/fuzz/structured_input.h"

namespace {

// Ids, names, units, labels and setting values all draw from this one list, so a drawn value often
// matches a label or unit a parameter really has.
const char* const kWords[] = {"depth", "Rate", "output", "Shape", "1/4", "1/8T", "On", "off", "dB", "%", "ms", ""};

std::string word(FuzzedDataProvider& input)
{
    return input.ConsumeBool() ? input.PickValueInArray(kWords) : input.ConsumeRandomLengthString(8);
}

// Writes the shortest text that reads back as the same double. An infinite or NaN number comes out
// as a word such as inf or nan.
std::string numberText(FuzzedDataProvider& input)
{
    char text[64];
    const double number = fuzzing::interestingNumber(input);
    const auto [end, error] = std::to_chars(text, text + sizeof text, number);
    std::string written(text, error == std::errc() ? end : text);
    // One in eight gets a leading plus, which std::to_chars does not write for a positive number;
    // a negative one becomes text such as +-5.
    if (input.ConsumeIntegralInRange<int>(0, 7) == 0) written = "+" + written;
    return written;
}

// The index equals the position in the list, but ids and names are drawn freely, so two parameters
// may share one or have an empty one.
std::vector<host::Parameter> parametersFrom(FuzzedDataProvider& input)
{
    const char* const kinds[] = {"float", "int", "bool", "choice", ""};
    std::vector<host::Parameter> parameters(input.ConsumeIntegralInRange<size_t>(0, 6));
    for (size_t i = 0; i < parameters.size(); ++i) {
        host::Parameter& parameter = parameters[i];
        parameter.index = static_cast<int32_t>(i);
        parameter.id = word(input);
        parameter.name = word(input);
        parameter.unit = word(input);
        parameter.kind = input.PickValueInArray(kinds);
        // The ends are finite, as a descriptor gives them, in either order.
        for (std::optional<double>* end : {&parameter.min, &parameter.max}) {
            // Drawn before the test, so the number uses up input even when the end stays unset.
            // Each end is decided on its own, so a parameter may have only one.
            const double number = fuzzing::interestingNumber(input);
            if (input.ConsumeProbability<float>() < 0.8f && std::isfinite(number)) *end = number;
        }
        // A choice may end up with no labels; expectAccepted then holds it to its range instead.
        if (parameter.kind == "choice")
            for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 4); n > 0; --n) parameter.choices.push_back(word(input));
    }
    return parameters;
}

std::string settingText(FuzzedDataProvider& input, const std::vector<host::Parameter>& parameters)
{
    std::string key = word(input);
    // With no parameters, size() - 1 would wrap round to the largest size_t, so the random word
    // stays as the key.
    if (!parameters.empty() && input.ConsumeProbability<float>() < 0.8f) {
        const host::Parameter& parameter = parameters[input.ConsumeIntegralInRange<size_t>(0, parameters.size() - 1)];
        const std::string keys[] = {parameter.id, parameter.name, std::to_string(parameter.index)};
        key = input.PickValueInArray(keys);
    }
    std::string value;
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: value = numberText(input); break;
    // Zero to two spaces go between number and unit, as in 3.5dB or 3.5 dB.
    case 1: value = numberText(input) + std::string(input.ConsumeIntegralInRange<size_t>(0, 2), ' ') + word(input); break;
    case 2: value = word(input); break;
    default: value = input.ConsumeRandomLengthString(16); break;
    }
    // The cast matters because the text may hold any byte, and std::toupper is undefined for
    // negative values other than EOF.
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0)
        for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One in sixteen lacks the separator, to exercise malformed settings.
    return input.ConsumeIntegralInRange<int>(0, 15) == 0 ? key + value : key + "=" + value;
}

// Labels take precedence over the kind, and the kind over the range.
void expectAccepted(const host::Parameter& parameter, const std::string& read)
{
    if (!parameter.choices.empty()) {
        // The match is exact: for a label Rate, a setting of RATE must be read as Rate.
        if (std::find(parameter.choices.begin(), parameter.choices.end(), read) == parameter.choices.end()) std::abort();
        return;
    }
    if (parameter.kind == "bool") {
        if (read != "On" && read != "Off") std::abort();
        return;
    }
    // With either end missing there is no range to hold the text to, so any text passes.
    if (!parameter.min || !parameter.max) return;
    double value = 0.0;
    const auto [end, error] = std::from_chars(read.data(), read.data() + read.size(), value);
    // Ends of 10 and 2 give a range of 2 to 10.
    const double low = std::min(*parameter.min, *parameter.max), high = std::max(*parameter.min, *parameter.max);
    // The whole text must be a number, so a unit left behind aborts. The negated comparison also
    // catches NaN, for which both comparisons are false.
    if (error != std::errc() || end != read.data() + read.size() || !(value >= low && value <= high)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::vector<host::Parameter> parameters = parametersFrom(input);
    const host::OutOfRange outOfRange = input.ConsumeBool() ? host::OutOfRange::Clamp : host::OutOfRange::Refuse;
    host::PluginSession plugin;
    plugin.parameters = [&] { return parameters; };
    // The check sits inside the callback, so it covers immediate and timed settings alike. A
    // Failure thrown while reading skips it and goes on to the caller.
    plugin.set = [](const host::Parameter& parameter, const std::string& text, host::OutOfRange range) {
        const host::ReadValue read = host::readPlainValue(parameter, text, range);
        expectAccepted(parameter, read.text);
        return read.warning;
    };
    plugin.setNormalized = [](const host::Parameter& parameter, const std::string& text, host::OutOfRange range) {
        std::string warning;
        const float value = host::readNormalizedValue(parameter, text, range, warning);
        if (!(value >= 0.0f && value <= 1.0f)) std::abort();
        return warning;
    };
    std::vector<std::string> normalized, settings;
    std::vector<std::pair<std::string, std::string>> timed;
    for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n) normalized.push_back(settingText(input, parameters));
    for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n) settings.push_back(settingText(input, parameters));
    for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n) {
        const std::string beat = input.ConsumeBool() ? numberText(input) : input.ConsumeRandomLengthString(8);
        timed.emplace_back(beat, settingText(input, parameters));
    }
    host::TransportSettings transport;
    transport.tempo = input.ConsumeFloatingPointInRange<double>(1.0, 999.0);
    transport.startBeat = input.ConsumeBool() ? 0.0 : std::fabs(fuzzing::interestingNumber(input, 0.0, 1e6));
    // std::fabs removes the sign but keeps infinity and NaN, which are replaced here.
    if (!std::isfinite(transport.startBeat)) transport.startBeat = 0.0;
    const double rates[] = {44100.0, 48000.0, 96000.0, 8000.0, 768000.0};
    const double rate = input.PickValueInArray(rates);
    // Caught separately, so that a refused setting does not keep the timed ones from being tried.
    try {
        host::applySettings(plugin, normalized, settings, outOfRange);
    } catch (const host::Failure&) {
    }
    try {
        for (const host::TimedChange& change : host::scheduleSettings(plugin, timed, transport, rate, outOfRange)) {
            if (change.frame < 0) std::abort();
            // A change refused when applied does not stop the later ones, while a Failure from
            // scheduling itself ends the loop before any is applied.
            try {
                change.apply();
            } catch (const host::Failure&) {
            }
        }
    } catch (const host::Failure&) {
    }
    return 0;
}
