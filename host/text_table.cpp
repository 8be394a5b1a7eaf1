// SPDX-License-Identifier: MIT
#include "host/text_table.h"

#include <algorithm>

namespace host {

// No row may have more cells than there are headings, since widths has one entry per heading; a
// shorter row is fine.
void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out)
{
    std::vector<size_t> widths;
    for (const std::string& heading : headings) widths.push_back(heading.size());
    for (const auto& row : rows)
        for (size_t column = 0; column < row.size(); ++column) widths[column] = std::max(widths[column], row[column].size());
    auto printRow = [&](const std::vector<std::string>& row) {
        // Each cell adds one more space, so lines are indented by two and one space follows a
        // column's widest cell. Widths count bytes.
        std::string line = " ";
        for (size_t column = 0; column < row.size(); ++column)
            line += " " + row[column] + std::string(widths[column] - row[column].size(), ' ');
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(out, "%s\n", line.c_str());
    };
    printRow(headings);
    for (const auto& row : rows) printRow(row);
}

}  // namespace host
