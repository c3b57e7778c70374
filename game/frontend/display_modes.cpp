// Listing the display modes and deriving the UI scale, aspect offset and text sizes.
#include "frontend/display_modes.h"

#include "frontend/settings_file.h"

#include <cstdio>

namespace drovane {

// Lists the adapter's display modes and derives from the current one's size the scale, aspect
// offset and text sizes the UI draws with. DisplaySettingsInit fills the shared record and ends in
// UIScaleUpdate, which sets the scale first because TextSizesUpdate multiplies by it.
DisplayModeRecord gDisplayModes;
float gUIScale = 1.0f;
float gAspectOffset = 1.0f;
float gTextSizes[kTextSizeCount];

namespace {

const float kBaseTextSizes[kTextSizeCount] = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 36};

} // namespace

void DisplayModeGlobalsInit() {
    gDisplayModes = DisplayModeRecord();
    gAnisotropyLevel = 1;
    gAnisotropyMax = 16;
    TextSizesReset();
}

void TextSizesReset() {
    for (int i = 0; i < kTextSizeCount; ++i)
        gTextSizes[i] = kBaseTextSizes[i];
}

// Starts again from the base sizes, so repeated calls don't multiply one scale onto another.
void TextSizesUpdate() {
    TextSizesReset();
    for (float& size : gTextSizes)
        size *= gUIScale;
}

void UIScaleUpdate(DisplayModeRecord& record) {
    // With no listed modes there is no current mode to read: the back buffer stands in.
    int width = iDisplayWidth(), height = iDisplayHeight();
    if (record.current >= 0 && record.current < static_cast<int>(record.widths.size())) {
        width = record.widths[record.current];
        height = record.heights[record.current];
    }
    gUIScale = iFloatInterpolate(static_cast<float>(height), 480, 1080, 0.6f, 1.4f);
    TextSizesUpdate();
    // 1920x1080 gives about 1.0 and 1024x768 about 1.44; a zero height keeps the old offset
    // instead of dividing by it.
    if (height > 0) gAspectOffset = 1.7777f - static_cast<float>(width) / static_cast<float>(height) + 1.0f;
}

void DisplaySettingsInit() {
    SettingsLoad();
    DisplayModeRecord& r = gDisplayModes;
    r.list = iDeviceResolutionCreate();
    char name[260] = "";
    iDeviceName(r.list, name);
    if (r.list) std::snprintf(r.adapterName, sizeof r.adapterName, "%s", name);
    r.modeCount = iDeviceResolutionCount(r.list);
    // A negative count would turn into a huge size in the assigns below.
    if (r.modeCount <= 0) {
        r.modeCount = 0;
        char empty[1] = "";
        iMessageBox(empty);
    }
    r.widths.assign(r.modeCount, 0);
    r.heights.assign(r.modeCount, 0);
    for (int i = 0; i < r.modeCount; ++i)
        iDeviceResolution(r.list, r.widths[i], r.heights[i], i);
    // Without a match the first mode counts as current; with an empty list, index 0 fails
    // UIScaleUpdate's range check.
    r.current = 0;
    for (int i = 0; i < r.modeCount; ++i) {
        if (r.widths[i] == iDisplayWidth() && r.heights[i] == iDisplayHeight()) {
            r.current = i;
            break;
        }
    }
    UIScaleUpdate(r);
}

namespace {
const bool kDisplayReady = (DisplayModeGlobalsInit(), true);
} // namespace

} // namespace drovane
