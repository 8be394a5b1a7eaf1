// SPDX-License-Identifier: MIT
#include "host/commands/command_line_messages.h"

#include <vector>

#include "host/session/parameters.h"
#include "host/text/close_names.h"

namespace host {

namespace {

// What comes before and after ": " in the parser's "--at: 2 required POSITION ID=VALUE missing".
struct OptionMessage {
    std::string option, rest;
};

// Cuts at the first ": " only. A message without one comes back whole in rest, with an empty
// option.
OptionMessage splitAtOption(const std::string& message)
{
    const size_t colon = message.find(": ");
    if (colon == std::string::npos) return {"", message};
    return {message.substr(0, colon), message.substr(colon + 2)};
}

// Rewords the two shapes of message it recognises and hands back any other unchanged.
std::string mismatchMessage(const std::string& message)
{
    const OptionMessage said = splitAtOption(message);
    // "2 required POSITION ID=VALUE missing"
    const size_t required = said.rest.find(" required ");
    if (required != std::string::npos && said.rest.ends_with(" missing")) {
        // The text between " required " and " missing" is what the option takes: the example above
        // becomes "--at needs its value: --at POSITION ID=VALUE".
        const size_t start = required + std::string(" required ").size();
        return said.option + " needs its value: " + said.option + " " +
               said.rest.substr(start, said.rest.size() - std::string(" missing").size() - start);
    }
    // "At Most 1 required but received 2"
    if (said.rest.rfind("At Most 1 required", 0) == 0) return said.option + " is given more than once; it takes one value";
    return message;
}

}  // namespace

std::string commandLineMessage(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv)
{
    std::vector<std::string> commands;
    // With an empty filter CLI11 lists every command defined; without an argument, as below, only
    // those found on the command line.
    for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
    // Tested before the missing command, so a bad option value is reported even when no command
    // was named.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return mismatchMessage(error.what());
    const bool extra = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
    if (app.get_subcommands().empty() && !extra)
        return "name a command: " + joined(commands, " or ") + " (hollowtide-host --help says what each does)";
    if (!extra) return error.what();
    // A first word without a dash is taken for a mistyped command. One with a dash falls through
    // to the message about options.
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
        const std::vector<size_t> close = closeNames(argv[1], commands);
        return "unknown command '" + std::string(argv[1]) + "'; " +
               (close.empty() ? "the commands are " : "did you mean " + commands[close.front()] + "? The commands are ") +
               joined(commands, " and ");
    }
    // "The following argument(s) were not expected: A B"
    const std::string command = app.get_subcommands().empty() ? "" : app.get_subcommands().front()->get_name() + " ";
    // The name carries its own trailing space, so the sentence reads well with or without a
    // command. For an unknown --foo after demo: "--foo: not an option or argument of
    // hollowtide-host demo (hollowtide-host demo --help lists them)".
    return splitAtOption(error.what()).rest + ": not an option or argument of hollowtide-host " + command + "(hollowtide-host " +
           command + "--help lists them)";
}

}  // namespace host
