// SPDX-License-Identifier: MIT
// The C++ runtime is linked into the plug-in, and with it the runtime's emergency pool for
// exceptions, which it never frees itself: give it back when the host unloads the library,
// or every load and unload of a plug-in scan would leave it behind in the host.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {
__attribute__((destructor)) void releaseRuntimeMemory() { __gnu_cxx::__freeres(); }
}  // namespace
