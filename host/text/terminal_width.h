// SPDX-License-Identifier: MIT
// How wide a line the reader of an output sees.
#pragma once

#include <cstddef>
#include <cstdio>

namespace host {

// COLUMNS when it holds a width, else the terminal's when out is one, else 80: what a
// pager, a mail or a file shown later fits.
size_t terminalColumns(std::FILE* out);

}  // namespace host
