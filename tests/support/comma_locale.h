// SPDX-License-Identifier: MIT
// Switches the process to a comma-decimal locale for one test, as hosts may do.
#pragma once

#include <clocale>
#include <string>

namespace testing_support {

class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current != nullptr ? current : "C";
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Set up by the test run (LOCPATH); a test asserts this before relying on it.
    bool active = false;

private:
    std::string saved;
};

}  // namespace testing_support
