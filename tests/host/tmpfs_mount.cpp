// SPDX-License-Identifier: MIT
#include "tests/host/tmpfs_mount.h"

#include <sys/mount.h>
#include <sys/stat.h>

namespace host_testing {

// Keeps a tmpfs mounted for the object's lifetime; the result of mount() alone sets isMounted, so
// a folder that already exists is accepted.
TmpfsMount::TmpfsMount(const std::string& folder, int kilobytes) : path(folder)
{
    mkdir(folder.c_str(), 0755);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    isMounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

TmpfsMount::~TmpfsMount()
{
    if (isMounted) umount2(path.c_str(), MNT_DETACH);
}

bool TmpfsMount::makeReadOnly() const
{
    // A remount replaces the mount's flags, so nosuid and nodev are given again to keep them.
    return isMounted && mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

}  // namespace host_testing
