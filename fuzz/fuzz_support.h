// What the fuzz targets share: libFuzzer's two entry points, which every target defines, and a
// scratch folder for readers that only take a path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace ke2fuzz {

// A folder of this process's own under the system's temporary folder, made on first use and
// removed at exit; ends in a slash.
const std::string& ScratchDir();
// The input written into the scratch folder under name; the file's full path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Message boxes only logged and SDL on its dummy drivers, as in the tests.
void Headless();
// Empties the message box log, which would otherwise grow with every refused input.
void MessagesClear();

} // namespace ke2fuzz
