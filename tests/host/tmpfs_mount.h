// SPDX-License-Identifier: MIT
// A small tmpfs mounted on a folder for one test, where the test may mount one (as root,
// with the right to mount); unmounted at the end of the scope.
#pragma once

#include <string>

namespace host_testing {

class TmpfsMount {
public:
    // Makes the folder and mounts a tmpfs of this many kilobytes on it; mounted() says
    // whether that worked.
    TmpfsMount(const std::string& folder, int kilobytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return isMounted; }
    // Makes the mounted file system read-only; false when that fails.
    bool makeReadOnly() const;

private:
    std::string path;
    bool isMounted = false;
};

}  // namespace host_testing
