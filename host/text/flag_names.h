// SPDX-License-Identifier: MIT
// The names of the flags that a plug-in's bit field has set, in the table's order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

using FlagName = std::pair<uint32_t, const char*>;

template <size_t count>
std::vector<std::string> flagNames(uint32_t flags, const FlagName (&table)[count])
{
    std::vector<std::string> names;
    for (const auto& [flag, name] : table)
        if (flags & flag) names.push_back(name);
    return names;
}

}  // namespace host
