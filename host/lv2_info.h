// The info command for an LV2 plug-in: its identity, ports, latency, features, presets and
// the table of its control inputs with their ranges and scale points.
#pragma once

#include <cstdio>
#include <string>

namespace host {

void printLv2Info(const std::string& plugin, bool asJson, std::FILE* out);

}  // namespace host
