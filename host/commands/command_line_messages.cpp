// SPDX-License-Identifier: MIT
#include "host/commands/command_line_messages.h"

#include <vector>

#include "host/session/parameters.h"
#include "host/text/close_names.h"

namespace host {

namespace {

// What comes before and after ": " in the parser's "--at: 2 required POSITION ID=VALUE missing".
struct Parts {
    std::string option, rest;
};

Parts split(const std::string& message)
{
    const size_t colon = message.find(": ");
    if (colon == std::string::npos) return {"", message};
    return {message.substr(0, colon), message.substr(colon + 2)};
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string mismatchMessage(const std::string& message)
{
    const Parts parts = split(message);
    // "2 required POSITION ID=VALUE missing"
    const size_t required = parts.rest.find(" required ");
    if (required != std::string::npos && endsWith(parts.rest, " missing")) {
        const size_t start = required + std::string(" required ").size();
        return parts.option + " needs its value: " + parts.option + " " +
               parts.rest.substr(start, parts.rest.size() - std::string(" missing").size() - start);
    }
    // "At Most 1 required but received 2"
    if (parts.rest.rfind("At Most 1 required", 0) == 0) return parts.option + " is given more than once; it takes one value";
    return message;
}

}  // namespace

std::string commandLineMessage(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv)
{
    std::vector<std::string> commands;
    for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return mismatchMessage(error.what());
    const bool extra = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
    if (app.get_subcommands().empty() && !extra)
        return "name a command: " + joined(commands, " or ") + " (hollowtide-host --help says what each does)";
    if (!extra) return error.what();
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
        const std::vector<size_t> close = closeNames(argv[1], commands);
        return "unknown command '" + std::string(argv[1]) + "'; " +
               (close.empty() ? "the commands are " : "did you mean " + commands[close.front()] + "? The commands are ") +
               joined(commands, " and ");
    }
    // "The following argument(s) were not expected: A B"
    const std::string command = app.get_subcommands().empty() ? "" : app.get_subcommands().front()->get_name() + " ";
    return split(error.what()).rest + ": not an option or argument of hollowtide-host " + command + "(hollowtide-host " +
           command + "--help lists them)";
}

}  // namespace host
