// SPDX-License-Identifier: MIT
#include "host/text/terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace host {

namespace {

// Rewrites control bytes as visible \xHH, for one string or for everything a callback prints.
// escapedControls also doubles backslashes, so that an escape it wrote differs from the same
// characters in the text. printShown collects the callback's output in memory first, then copies
// it to out line by line. Both share one test, which lets bytes from 0x80 up pass, so UTF-8
// sequences stay whole.
bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

void appendEscape(std::string& shown, unsigned char byte)
{
    // Four characters, as in \x1b, and the terminating null.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    shown += escape;
}

// A line with its control characters escaped, its backslashes as they are: the texts
// that the host escapes itself come through unchanged.
std::string controlsShown(const std::string& line)
{
    std::string shown;
    for (const char c : line) {
        if (isControl(static_cast<unsigned char>(c))) appendEscape(shown, static_cast<unsigned char>(c));
        else shown += c;
    }
    return shown;
}

}  // namespace

std::string escapedControls(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (isControl(byte)) {
            appendEscape(shown, byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

void printShown(std::FILE* out, const std::function<void(std::FILE*)>& print)
{
    char* bytes = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&bytes, &size);
    if (memory == nullptr) return print(out);
    const auto writeShown = [&] {
        // Closing comes first: it makes bytes and size final and leaves the buffer for this
        // function to free.
        std::fclose(memory);
        const std::unique_ptr<char, decltype(&std::free)> held(bytes, &std::free);
        const std::string text(bytes, size);
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            // A null byte is \x00 by now, so fputs does not stop short at it.
            std::fputs(controlsShown(text.substr(start, end - start)).c_str(), out);
            if (end < text.size()) std::fputc('\n', out);
            start = end + 1;
        }
    };
    try {
        print(memory);
    } catch (...) {
        writeShown();
        throw;
    }
    writeShown();
}

}  // namespace host
