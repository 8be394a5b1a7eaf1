/*
 * Answers every tool request with 0, using neither of its arguments.
 */
#include "framework/plugin.h"

namespace rad {

int32_t Plugin::toolRequest(int32_t, void*) { return 0; }

}  // namespace rad
