// SPDX-License-Identifier: MIT
// The host's own reading of the values typed on its command line. A plug-in's text rule
// is lenient (it reads "30abc" as 30); the command line is strict, so that a typo is an
// error rather than a render with another value.
#pragma once

#include <string>

#include "host/session/parameters.h"

namespace host {

struct ReadValue {
    std::string text;     // what to hand the plug-in's own text rule
    std::string warning;  // empty, or why the value was changed
};

// Accepts a number in the C locale's notation, optionally followed by spaces and the
// parameter's unit, or one of its labels in any case. Throws Failure naming the
// parameter, the text and what it accepts, or the range when the number lies outside.
// A parameter whose labels and range are unknown takes any text that is no number.
ReadValue readPlainValue(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);

// A host value: a number from 0 to 1. Throws Failure as readPlainValue does.
float readNormalizedValue(const Parameter& parameter, const std::string& text, OutOfRange outOfRange,
                          std::string& warning);

}  // namespace host
