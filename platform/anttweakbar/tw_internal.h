// The tweak-bar library's model, shared by its definition parser and its drawing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anttweakbar/anttweakbar.h"

namespace tw {

struct Entry {
    std::string name;
    ETwType type = TW_TYPE_UNDEF;
    void* var = nullptr;
    bool readOnly = false, button = false, separator = false;
    TwButtonCallback callback = nullptr;
    void* clientData = nullptr;
    std::string group, label, help, trueText = "ON", falseText = "OFF";
    bool hasMin = false, hasMax = false;
    double min = 0, max = 0, step = 0;
    int precision = -1;
    bool colorAlpha = false, showValue = false;
    // The variable's bytes as last read: the widget shows and edits these, read again from the
    // variable at the bar's refresh period and written back to it on an edit.
    std::vector<unsigned char> shown;
    // Where the last draw put the widget.
    bool drawn = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

} // namespace tw

struct CTwBar {
    std::string name, label, help;
    int color[3] = {17, 109, 143};
    int alpha = 200;
    bool dark = false;
    int position[2] = {16, 16};
    int size[2] = {200, 320};
    int valuesWidth = 100;
    double refresh = 0.2;
    bool visible = true, iconified = false, iconifiable = true, movable = true, resizable = true,
         alwaysTop = false, alwaysBottom = false;
    std::vector<tw::Entry> entries;
    std::map<std::string, bool> groupOpened;
    // The placement went to the drawing; what the user does to the window after that is read back.
    bool placementSent = false;
    // When the values were last read from their variables (seconds on the drawing's clock).
    bool valuesRead = false;
    double valuesReadAt = 0;
};

namespace tw {

struct Library {
    bool initialised = false;
    int windowWidth = 0, windowHeight = 0;
    std::vector<std::unique_ptr<CTwBar>> bars; // bars[0] is the help bar
    std::string iconPosition = "bottomleft", iconAlign = "vertical";
    int iconMargin[2] = {8, 8};
    int fontSize = 2;
    bool fontResizable = true;
    std::string lastError;
};
Library& Lib();
bool BarLive(const TwBar* bar);
void Fail(const char* message);

// A definition's number (any double, NaN included) as a widget's int or float limit: saturated,
// never a cast of a value outside the type (NaN is 0). Ints keep to half their range, as ImGui's
// drags subtract the ends in the value's own type.
int WidgetInt(double v);
float WidgetFloat(double v);

// The drawing's own state, made by TwInit and dropped by TwTerminate.
void DrawStart();
void DrawStop();

} // namespace tw
