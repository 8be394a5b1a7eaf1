// SPDX-License-Identifier: MIT
#include "host/terminal_text.h"

#include <cstdio>

namespace host {

// Rewrites a text byte by byte so that a terminal prints its control characters instead of acting
// on them.
std::string escapedControls(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Doubled so that a typed \x1b can't be mistaken for an escaped byte.
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four characters, as in \x1b, and the closing zero.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace host
