// The spy half of this folder's unit program: no tests, only the recording iPrint (print_spy.h).
#include "print_spy.h"

#include "ke2_text.h"

#include <dlfcn.h>

namespace printspy {

std::vector<Print> gPrints;

void Clear() {
    gPrints.clear();
}

std::vector<Print> Of(const std::string& text) {
    std::vector<Print> out;
    for (const Print& p : gPrints)
        if (p.text == text && (p.colour[0] != 0 || p.colour[1] != 0 || p.colour[2] != 0)) out.push_back(p);
    return out;
}

} // namespace printspy

void iPrint(char* text, float size, D3DXVECTOR2* position, D3DXVECTOR4* colour, FONT* font, bool centred) {
    printspy::gPrints.push_back({text ? text : "",
                                 position->x,
                                 position->y,
                                 size,
                                 {colour->x, colour->y, colour->z, colour->w},
                                 font,
                                 centred});
    using Real = void (*)(char*, float, D3DXVECTOR2*, D3DXVECTOR4*, FONT*, bool);
    static auto real =
        reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_Z6iPrintPcfP11D3DXVECTOR2P11D3DXVECTOR4P4FONTb"));
    real(text, size, position, colour, font, centred);
}
