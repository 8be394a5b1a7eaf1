// SPDX-License-Identifier: MIT
#include "vst3/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vst3 {
namespace {

// The next character of a UTF-8 text; a malformed sequence reads as U+FFFD, one byte long.
char32_t nextCharacter(std::string_view text, size_t& at)
{
    // The caller must pass an index inside the text; nothing here checks it.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0x80) {
        // Reached by continuation bytes without a lead, and by 0xC0 and 0xC1, which could only
        // start overlong forms.
        ++at;
        return 0xFFFD;
    }
    if (length > 1) {
        if (text.size() - at < length) {
            ++at;
            return 0xFFFD;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80) {
                // Stepping over the lead alone lets the byte that broke the sequence be read
                // again: C3 41 gives U+FFFD and then A.
                ++at;
                return 0xFFFD;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3, and 3 << 6 | 0x29 is
            // U+00E9.
            code = code << 6 | (next & 0x3F);
        }
    }
    at += length;
    return code;
}

// The inverse of nextCharacter, with the length chosen by the size of the code: U+20AC takes three
// bytes, E2 82 AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

void copyText(char* field, size_t capacity, std::string_view text)
{
    // Without this, capacity - 1 would wrap around to a huge size.
    if (capacity == 0) return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), length);
    // Clears the whole rest of the field, which is at least the one byte of the NUL.
    std::memset(field + length, 0, capacity - length);
}

void copyText(char16* field, size_t capacity, std::string_view text)
{
    if (capacity == 0) return;
    size_t used = 0;
    size_t at = 0;
    while (at < text.size()) {
        const char32_t code = nextCharacter(text, at);
        if (code < 0x10000) {
            if (used + 1 > capacity - 1) break;
            field[used++] = static_cast<char16>(code);
        } else {
            // A surrogate pair goes in whole or not at all: in a field of 128 units it must start
            // at unit 125 or before, as the last unit is kept for the NUL.
            if (used + 2 > capacity - 1) break;
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
            field[used++] = static_cast<char16>(0xD800 + ((code - 0x10000) >> 10));
            field[used++] = static_cast<char16>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    std::fill(field + used, field + capacity, char16{0});
}

std::string utf8Of(const char16* text, size_t capacity)
{
    std::string out;
    if (text == nullptr) return out;
    // The capacity bounds the read when the host's field has no NUL.
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const char16 unit = text[i];
        // The index check comes before the look at the next unit, so a high surrogate in the last
        // unit reads nothing past the field.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in for it.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace vst3
