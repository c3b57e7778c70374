// Font files through the text layer: the font opened as a run-tree font, every byte of the code
// page laid out and measured at a small, the largest raster and a scaled-up size.
#include "dwrite/dwrite.h"
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The text layer finds `_res\fonts\<family>.ttf` from the working folder: the scratch folder's.
    std::filesystem::create_directories(ke2fuzz::ScratchDir() + "_res/fonts");
    if (chdir(ke2fuzz::ScratchDir().c_str()) != 0 || !dwrite::FactoryCreate()) {
        std::perror("font_fuzz: set-up");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ke2fuzz::WriteInput("_res/fonts/fuzz.ttf", data, size);
    // Odd sizes ask for a synthetic bold italic, which changes the outlines before rendering.
    const bool synthetic = size % 2;
    dwrite::Font* font = dwrite::FontCreate("fuzz", synthetic ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
                                            synthetic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
                                            DWRITE_FONT_STRETCH_NORMAL);
    if (!font) return 0;
    char text[256];
    for (int i = 1; i < 256; ++i)
        text[i - 1] = static_cast<char>(i);
    text[255] = 0;
    std::vector<dwrite::GlyphQuad> quads;
    for (float s : {12.0f, 256.0f, 1000.0f}) {
        quads.clear();
        dwrite::StringLayout(font, text, s, 0, 0, 0xFFFFFFFFu, FW1_CENTER | FW1_VCENTER, quads);
        float w = 0, h = 0;
        dwrite::StringMeasure(font, text, s, &w, &h);
    }
    dwrite::FontRelease(font);
    return 0;
}
