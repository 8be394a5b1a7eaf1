// SPDX-License-Identifier: MIT
// A table of text in aligned columns, as info prints its parameters.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace host {

void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out);

}  // namespace host
