// Records every iPrint the game makes (text, place, size, colour, font) and passes it on to the
// engine: the test program's own definition of the export takes the game's calls.
#pragma once
#include <string>
#include <vector>

struct FONT;

namespace printspy {

struct Print {
    std::string text;
    float x, y, size;
    float colour[4];
    FONT* font;
    bool centred;
};

extern std::vector<Print> gPrints;

void Clear();
// The prints of `text` in a colour other than the black of a shadow.
std::vector<Print> Of(const std::string& text);

} // namespace printspy
