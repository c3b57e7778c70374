// Keeps every shared library loaded so far loaded for the rest of the run. SDL unloads the GL
// driver with its last GL window; loading Mesa again costs far more than keeping it, and the
// driver's own allocations stay reachable for the leak checker.
#pragma once

namespace win32 {
void DriverLibrariesPin();
}
