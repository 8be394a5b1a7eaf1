// SPDX-License-Identifier: MIT
#include "host/text/help_format.h"

#include <algorithm>
#include <cctype>

namespace host {

HelpFormat::HelpFormat() { label("SUBCOMMAND", "COMMAND"); }

std::string HelpFormat::make_option_opts(const CLI::Option* option) const
{
    if (option->get_type_size() == 0 || option->get_positional()) return "";
    std::string placeholder = option->get_type_name();
    if (placeholder.empty()) return "";  // a flag
    // The parser's own word for a value that no one named: the option's name says more.
    if (placeholder == "TEXT" || placeholder == "INT" || placeholder == "UINT" ||
        placeholder == "FLOAT" || placeholder == "NUMBER") {
        placeholder = option->get_name();
        placeholder.erase(0, placeholder.find_first_not_of('-'));
        std::transform(placeholder.begin(), placeholder.end(), placeholder.begin(),
                       [](unsigned char c) { return std::toupper(c); });
    }
    return " " + placeholder;
}

}  // namespace host
