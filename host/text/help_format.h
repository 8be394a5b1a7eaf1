// SPDX-License-Identifier: MIT
// The help's layout: after an option, only what the user types (--tempo BPM), not the
// parser's types, ranges, counts and relations, which the option's text says in words;
// the usage line names a COMMAND.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace host {

class HelpFormat : public CLI::Formatter {
public:
    HelpFormat();
    std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace host
