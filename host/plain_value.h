// Reads a parameter's value from the command line strictly: a number in the C locale,
// optionally followed by spaces and the parameter's unit, or one of its labels in any
// case. Anything else, and a number outside the range, is an error that says what the
// parameter accepts.
#pragma once

#include <string>
#include <vector>

#include "host/parameters.h"

namespace host {

struct ValueLabel {
    std::string text;
    double value;
};

// Throws Failure (a bad command line) naming the parameter, the text and what it accepts.
double readPlainValue(const Parameter& parameter, const std::vector<ValueLabel>& labels, const std::string& text);

}  // namespace host
