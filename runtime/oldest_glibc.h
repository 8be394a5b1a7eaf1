// SPDX-License-Identifier: MIT
// The first version of glibc for the target being built, under which every symbol that
// glibc has always had is found, whichever glibc a board runs.
#pragma once

#if defined(__x86_64__)
#define OLDEST_GLIBC "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define OLDEST_GLIBC "GLIBC_2.17"
#elif defined(__arm__)
#define OLDEST_GLIBC "GLIBC_2.4"
#endif
