// SPDX-License-Identifier: MIT
#include "host/text/terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace host {

// Tries each source of a width in turn and moves on when one yields nothing usable, so a valid
// COLUMNS overrides even a real terminal's size.
size_t terminalColumns(std::FILE* out)
{
    constexpr size_t kUsual = 80;
    if (const char* columns = std::getenv("COLUMNS")) {
        size_t width = 0;
        const char* end = columns + std::strlen(columns);
        const auto [stop, error] = std::from_chars(columns, end, width);
        // The whole string must be a number: "120x", "-5", "0" and a value too large for size_t
        // are passed over.
        if (error == std::errc() && stop == end && width > 0) return width;
    }
    winsize size = {};
    if (isatty(fileno(out)) == 1 && ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kUsual;
}

}  // namespace host
