// SPDX-License-Identifier: MIT
#include "host/text/close_names.h"

#include <algorithm>
#include <string>

#include "host/text/case_insensitive.h"

namespace host {

namespace {

// Insertions, deletions, substitutions and swaps of neighbours that turn a into b.
size_t slips(const std::string& a, const std::string& b)
{
    // d[i][j] is the number of slips between the first i letters of a and the first j of b; row
    // and column 0 stand for an empty beginning.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two swapped neighbours count as one slip, so "dpeth" is 1 from "depth" rather than
            // 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::vector<size_t> closeNames(const std::string& typed, const std::vector<std::string>& known)
{
    const std::string wanted = lowered(typed);
    std::vector<size_t> beginning;
    // One or two letters begin too many names to be a useful hint.
    if (wanted.size() >= 3)
        for (size_t k = 0; k < known.size(); ++k)
            if (lowered(known[k]).compare(0, wanted.size(), wanted) == 0) beginning.push_back(k);
    if (!beginning.empty()) return beginning;
    // Starts as the most slips allowed, 1 for five letters and 2 for six, and then falls to the
    // fewest found.
    size_t best = std::max<size_t>(1, wanted.size() / 3);
    std::vector<size_t> nearest;
    for (size_t k = 0; k < known.size(); ++k) {
        const size_t count = slips(wanted, lowered(known[k]));
        if (count > best) continue;
        if (count < best) {
            // A nearer name discards those gathered so far; ties are kept in the order of known.
            best = count;
            nearest.clear();
        }
        if (count == best) nearest.push_back(k);
    }
    return nearest;
}

}  // namespace host
