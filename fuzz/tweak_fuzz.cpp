// Tweak-bar define strings and entry definitions through the tweak-bar library, then two draws.
// The input is lines: "D..." a TwDefine, "I..." / "F..." / "B..." / "C..." an int, float, bool or
// colour entry with the rest as its definition, "N" + 16 bytes an int and a float entry whose
// min and max are those bytes as two doubles, "G..." a parameter read back; any other line a
// TwDefine as well.
#include "anttweakbar/anttweakbar.h"
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int gInts[64];
float gFloats[64][4];
bool gBools[64];
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!TwInit(TW_DIRECT3D11, nullptr)) {
        std::fprintf(stderr, "tweak_fuzz: TwInit failed\n");
        std::abort();
    }
    TwWindowSize(800, 600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TwBar* bar = TwNewBar("fuzz");
    if (!bar) return 0;
    size_t at = 0;
    for (int n = 0; at < input.size() && n < 64; ++n) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const std::string name = "v" + std::to_string(n), rest = line.substr(1);
        char text[256];
        switch (line[0]) {
        case 'I':
            TwAddVarRW(bar, name.c_str(), TW_TYPE_INT32, &gInts[n], rest.c_str());
            break;
        case 'F':
            TwAddVarRW(bar, name.c_str(), TW_TYPE_FLOAT, gFloats[n], rest.c_str());
            break;
        case 'B':
            TwAddVarRW(bar, name.c_str(), TW_TYPE_BOOLCPP, &gBools[n], rest.c_str());
            break;
        case 'C':
            TwAddVarRW(bar, name.c_str(), TW_TYPE_COLOR4F, gFloats[n], rest.c_str());
            break;
        case 'N':
            if (rest.size() >= 16) {
                double lo, hi;
                std::memcpy(&lo, rest.data(), 8);
                std::memcpy(&hi, rest.data() + 8, 8);
                std::snprintf(text, sizeof text, " min=%.17g max=%.17g step=%.17g ", lo, hi, hi - lo);
                TwAddVarRW(bar, name.c_str(), TW_TYPE_INT32, &gInts[n], text);
                TwAddVarRW(bar, (name + "f").c_str(), TW_TYPE_FLOAT, gFloats[n], text);
            }
            break;
        case 'G': {
            double values[4];
            TwGetParam(bar, nullptr, rest.c_str(), TW_PARAM_DOUBLE, 4, values);
            TwGetParam(bar, nullptr, rest.c_str(), TW_PARAM_CSTRING, sizeof text, text);
            break;
        }
        default:
            TwDefine((line[0] == 'D' ? rest : line).c_str());
            break;
        }
    }
    TwDraw();
    TwDraw();
    TwDeleteAllBars();
    return 0;
}
