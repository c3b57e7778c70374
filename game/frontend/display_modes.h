// The display modes of the adapter, the current one among them, and the UI scale and text sizes
// that follow from its height.
#pragma once
#include "KestraneEngine2.h"

#include <vector>

namespace drovane {

struct DisplayModeRecord {
    DEVICERESOLUTIONS* list = nullptr;
    char adapterName[1024] = "NULL";
    int modeCount = 0;
    std::vector<int> widths;
    std::vector<int> heights;
    int current = 0;
};

constexpr int kTextSizeCount = 12;

extern DisplayModeRecord gDisplayModes;
extern float gUIScale;
extern float gAspectOffset;
extern float gTextSizes[kTextSizeCount];

void DisplayModeGlobalsInit();
// First frame: the settings file, the mode list, the current mode and the UI values.
void DisplaySettingsInit();
// After a resolution change: the UI values from the record's current mode (or from the back
// buffer when the list is empty).
void UIScaleUpdate(DisplayModeRecord& record);
void TextSizesReset();
void TextSizesUpdate();

} // namespace drovane
