// SPDX-License-Identifier: MIT
#include "host/session/value_reading.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "host/text/case_insensitive.h"
#include "host/text/failure.h"

namespace host {

namespace {

// Reads a typed value strictly against what is known of its parameter. Labels are tried first,
// then the words and numbers of a switch, then a number with an optional unit, which may be the
// other unit of time. A number is checked against the range, where there is one, and is then
// refused or clamped; the result goes back as text for the plug-in, or as a float for a normalized
// value. The helpers return nothing for a text they can't read, so that the public functions can
// try another reading or throw.
size_t skipSpaces(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] == ' ') ++at;
    return at;
}

// Looks past spaces, one sign and one point for a digit. That keeps out "inf" and "nan", which
// from_chars would read, and tells a mistyped number such as "30abc" from a word.
bool startsLikeANumber(const std::string& text)
{
    size_t at = skipSpaces(text, 0);
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

// A finite decimal number, then nothing but spaces and, where given, the unit.
std::optional<double> numberWithUnit(const std::string& text, const std::string& unit)
{
    if (!startsLikeANumber(text)) return std::nullopt;
    size_t at = skipSpaces(text, 0);
    // from_chars takes a minus sign but no plus sign.
    if (text[at] == '+') ++at;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    // Whatever follows the number must be spaces or the unit: with the unit "ms", "30", "30ms" and
    // "30 MS" are read and "30abc" is not.
    const size_t rest = skipSpaces(text, static_cast<size_t>(end - text.data()));
    if (rest == text.size()) return value;
    if (!unit.empty() && equalIgnoringCase(text.substr(rest), unit)) return value;
    return std::nullopt;
}

// The number that begins the text (numberWithUnit read it) times 10^power, read as the
// decimal it is: "0.03" s is 30 ms, where 0.03 * 1000 in binary is 30.000000000000004.
double decimalScaled(const std::string& text, int power)
{
    size_t at = skipSpaces(text, 0);
    if (text[at] == '+') ++at;
    double value = 0.0;
    // Keeps just the characters that from_chars used, which drops the spaces and the unit.
    std::string number(text.data() + at, std::from_chars(text.data() + at, text.data() + text.size(), value).ptr);
    const size_t exponentAt = number.find_first_of("eE");
    int exponent = 0;
    if (exponentAt != std::string::npos) {
        std::from_chars(number.data() + exponentAt + 1, number.data() + number.size(), exponent);
        number.erase(exponentAt);
    }
    // The power is added to the exponent's digits and the text read again, so only one rounding
    // takes place: "0.03" with power 3 is read as "0.03e3", and "5e-1" as "5e2".
    number += "e" + std::to_string(exponent + power);
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// The number in the parameter's unit, where the text gives it in the other unit of time:
// "0.3 s" for a parameter in ms, "250ms" for one in s.
std::optional<double> numberInUnitOfTime(const std::string& text, const std::string& unit)
{
    // The power goes from the typed unit to the parameter's: seconds to milliseconds is 3, the
    // reverse -3.
    for (const auto& [parameterUnit, typedUnit, power] : {std::tuple{"ms", "s", 3}, {"s", "ms", -3}})
        if (equalIgnoringCase(unit, parameterUnit) && numberWithUnit(text, typedUnit)) {
            const double value = decimalScaled(text, power);
            if (std::isfinite(value)) return value;
        }
    return std::nullopt;
}

// A switch's word for on or off, in any case.
std::optional<bool> switchWord(const std::string& text)
{
    for (const char* on : {"on", "yes", "true"})
        if (equalIgnoringCase(text, on)) return true;
    for (const char* off : {"off", "no", "false"})
        if (equalIgnoringCase(text, off)) return false;
    return std::nullopt;
}

// The fewest digits that read back as the same double, so the plug-in is handed the number without
// a loss from rounding.
std::string shortest(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : formatNumber(value);
}

[[noreturn]] void refuse(const Parameter& parameter, const std::string& text, const std::string& accepted)
{
    throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\"; it accepts " + accepted);
}

// Keeps value within low..high, or refuses it naming the range.
double withinRange(const Parameter& parameter, const std::string& text, double value, double low, double high,
                   const std::string& unit, OutOfRange outOfRange, std::string& warning)
{
    // Both ends belong to the range.
    if (value >= low && value <= high) return value;
    const std::string range = formatNumber(low) + " to " + formatNumber(high) + (unit.empty() ? "" : " " + unit);
    if (outOfRange == OutOfRange::Refuse)
        throw Failure(kExitUsage, "parameter '" + parameter.key() + "' does not accept \"" + text + "\": its range is " +
                                      range + " (--clamp takes the nearest end)");
    // With a range of 0 to 100, "120" becomes 100 and the warning says so.
    const double clamped = std::clamp(value, low, high);
    warning = "parameter '" + parameter.key() + "': \"" + text + "\" is outside " + range + "; set to " +
              formatNumber(clamped);
    return clamped;
}

}  // namespace

ReadValue readPlainValue(const Parameter& parameter, const std::string& text, OutOfRange outOfRange)
{
    ReadValue read;
    if (!parameter.choices.empty()) {
        // Returns the label in the parameter's own spelling, not as typed. A parameter with labels
        // takes nothing else, so a number that is no label is refused.
        for (const std::string& choice : parameter.choices)
            if (equalIgnoringCase(choice, text)) return {choice, ""};
        refuse(parameter, text, acceptedTexts(parameter));
    }
    if (parameter.kind == "bool") {
        if (const std::optional<bool> on = switchWord(text)) return {*on ? "On" : "Off", ""};
        const std::optional<double> number = numberWithUnit(text, "");
        // "1" and "1.0" both mean On; 0.5 is refused rather than rounded.
        if (number && (*number == 0.0 || *number == 1.0)) return {*number == 0.0 ? "Off" : "On", ""};
        refuse(parameter, text, acceptedTexts(parameter));
    }
    std::optional<double> number = numberWithUnit(text, parameter.unit);
    // Must come second: numberWithUnit also accepts a bare number, so tried first, "30" for a
    // parameter in ms would be taken as 30 s and become 30000.
    if (!number) number = numberInUnitOfTime(text, parameter.unit);
    if (!parameter.min || !parameter.max) {
        // Without a range or labels, a text that is no number may be a label the plug-in reads.
        if (number) return {shortest(*number), ""};
        // "30abc" is refused here as a typo, while a word such as "Saw" is passed on as typed.
        if (startsLikeANumber(text)) refuse(parameter, text, "a number" + (parameter.unit.empty() ? "" : " in " + parameter.unit));
        return {text, ""};
    }
    if (!number) refuse(parameter, text, acceptedTexts(parameter));
    // The two ends may come in either order, and std::clamp needs the lower one first.
    const double low = std::min(*parameter.min, *parameter.max), high = std::max(*parameter.min, *parameter.max);
    read.text = shortest(withinRange(parameter, text, *number, low, high, parameter.unit, outOfRange, read.warning));
    return read;
}

float readNormalizedValue(const Parameter& parameter, const std::string& text, OutOfRange outOfRange,
                          std::string& warning)
{
    const std::optional<double> number = numberWithUnit(text, "");
    if (!number) refuse(parameter, text, "a host value, a number from 0 to 1");
    // The range is checked on the double, before it is narrowed to float.
    return static_cast<float>(withinRange(parameter, text, *number, 0.0, 1.0, "", outOfRange, warning));
}

}  // namespace host
