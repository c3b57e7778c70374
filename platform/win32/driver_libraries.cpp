/*
 * Lists the loaded objects first and reopens them by name afterwards, once per process.
 */
#include "win32/driver_libraries.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>
#include <string>
#include <vector>

namespace win32 {

void DriverLibrariesPin() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<std::string> names;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                // The main program is listed with an empty name and is skipped.
                if (info->dlpi_name && *info->dlpi_name)
                    static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
                return 0;
            },
            &names);
        // RTLD_NOLOAD loads nothing new; RTLD_NODELETE marks the copy already present.
        for (const std::string& n : names)
            dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

} // namespace win32
