// SPDX-License-Identifier: MIT
// Texts between the plug-in's UTF-8 and the host's fixed-size fields: char8 fields of the
// class infos and UTF-16 String128 fields. A text longer than its field is cut, always
// leaving the terminating NUL; a UTF-16 text is cut only between whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vst3/interface.h"

namespace vst3 {

void copyText(char* field, size_t capacity, std::string_view text);
void copyText(char16* field, size_t capacity, std::string_view text);
// A NUL-terminated UTF-16 text from the host, read up to capacity units.
std::string utf8Of(const char16* text, size_t capacity);

template <size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    copyText(field, N, text);
}

template <size_t N>
void copyText(char16 (&field)[N], std::string_view text)
{
    copyText(field, N, text);
}

}  // namespace vst3
