// SPDX-License-Identifier: MIT
// Where in its period a pump stands: the published clock as a share of the period, from 0
// up to 1. Reads the published position and one parameter cell, so that any thread may
// ask, the audio thread at the end of a block too.
#pragma once

#include "framework/plugin.h"

namespace rad {

// 0 for a plug-in without a period.
double publishedPeriodPosition(const Plugin& plugin);

}  // namespace rad
