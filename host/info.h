// The info command: a plug-in's identity and parameter table, as text or as JSON.
#pragma once

#include <cstdio>
#include <string>

namespace host {

void printInfo(const std::string& pluginPath, bool asJson, std::FILE* out);

}  // namespace host
