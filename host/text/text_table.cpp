// SPDX-License-Identifier: MIT
#include "host/text/text_table.h"

#include <algorithm>

#include "host/text/terminal_width.h"

namespace host {

namespace {

// The pieces a cell may wrap between: its words, a range "-24 .. 6" kept whole.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> found;
    bool joinNext = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        // In "-24 .. 6" the dots join "-24", and joinNext then makes "6" join them, which leaves
        // one piece. Dots at the very start have nothing to join and count as a word.
        const bool ellipsis = word == ".." && !found.empty();
        if (ellipsis || joinNext) found.back() += " " + word;
        else found.push_back(word);
        joinNext = ellipsis;
    }
    return found;
}

// The text in lines of at most width characters, broken at spaces; a text that fits
// stays as it is.
std::vector<std::string> wrapped(const std::string& text, size_t width)
{
    if (text.size() <= width) return {text};
    std::vector<std::string> lines;
    for (const std::string& word : words(text)) {
        // The 1 is the space between the words. A word longer than width still gets a line of its
        // own, uncut.
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) lines.back() += " " + word;
        else lines.push_back(word);
    }
    return lines;
}

// A range counts whole, as wrapped never breaks it: "-24 .. 6" gives 8.
size_t longestWord(const std::string& text)
{
    size_t longest = 0;
    for (const std::string& word : words(text)) longest = std::max(longest, word.size());
    return longest;
}

}  // namespace

// Gives every column the width of its longest cell, then narrows columns until a line fits or none
// can give more. A row may have fewer cells than there are headings but not more, since widths has
// one entry per heading.
void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out, size_t width)
{
    std::vector<size_t> widths, narrowest;
    for (const std::string& heading : headings) {
        widths.push_back(heading.size());
        // A heading's full length is the floor, spaces included, so headings never wrap.
        narrowest.push_back(heading.size());
    }
    for (const auto& row : rows)
        for (size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
            narrowest[column] = std::max(narrowest[column], longestWord(row[column]));
        }
    // A line is a space, then each cell after a space of its own.
    size_t total = 1;
    for (const size_t columnWidth : widths) total += 1 + columnWidth;
    // One character goes per pass, from the widest column that is still above its floor, the
    // leftmost on a tie. Widths 10 and 30 make a total of 43; for a width of 40 the second column
    // shrinks to 27.
    while (total > width) {
        size_t widest = widths.size();
        for (size_t column = 0; column < widths.size(); ++column)
            if (widths[column] > narrowest[column] && (widest == widths.size() || widths[column] > widths[widest]))
                widest = column;
        // No column can give more, so the lines stay longer than width.
        if (widest == widths.size()) break;
        --widths[widest];
        --total;
    }
    auto printRow = [&](const std::vector<std::string>& row) {
        std::vector<std::vector<std::string>> cells;
        size_t lines = 1;
        for (size_t column = 0; column < row.size(); ++column) {
            cells.push_back(wrapped(row[column], widths[column]));
            // The tallest cell decides how many lines the row takes; shorter cells are blank below
            // their text.
            lines = std::max(lines, cells.back().size());
        }
        for (size_t lineIndex = 0; lineIndex < lines; ++lineIndex) {
            std::string line = " ";
            for (size_t column = 0; column < row.size(); ++column) {
                const std::string cell = lineIndex < cells[column].size() ? cells[column][lineIndex] : "";
                // Sizes are unsigned: the min keeps the padding at zero, not a huge count, should
                // a cell exceed its column.
                line += " " + cell + std::string(widths[column] - std::min(widths[column], cell.size()), ' ');
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            std::fprintf(out, "%s\n", line.c_str());
        }
    };
    printRow(headings);
    for (const auto& row : rows) printRow(row);
}

void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                std::FILE* out)
{
    printTable(headings, rows, out, terminalColumns(out));
}

std::string labelsCell(const std::vector<std::string>& labels)
{
    const bool spaced =
        std::any_of(labels.begin(), labels.end(), [](const std::string& label) { return label.find(' ') != std::string::npos; });
    std::string cell;
    // "sine" and "saw" give "sine saw"; "Low Pass" and "High" give "Low Pass, High".
    for (const std::string& label : labels) cell += (cell.empty() ? "" : spaced ? ", " : " ") + label;
    return cell;
}

}  // namespace host
