// SPDX-License-Identifier: MIT
// A table of text in aligned columns, as info prints its parameters.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// Lines of at most width characters where the cells allow: the widest columns are
// narrowed, their texts wrapped at spaces onto lines of their own, down to their longest
// word.
void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out, size_t width);

// As wide as the reader's terminal (terminal_width.h).
void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out);

// A list of labels as one cell: separated by spaces, or by commas where a label holds a
// space, so that a wrapped list still shows where each label ends.
std::string labelsCell(const std::vector<std::string>& labels);

}  // namespace host
