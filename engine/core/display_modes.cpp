/*
 * Turns one output's display modes into a list of distinct sizes that callers read by index
 * through a fixed handle. DeviceResolutionsAllocate must run before iDeviceResolutionCreate, which
 * fills the shared record and gives the handle out once. After that it returns null until
 * DeviceResolutionsFree and a new allocation.
 */
#include "core/display_modes.h"
#include "core/device.h"
#include "ke2_core.h"
#include "ke2_display.h"

#include <cstring>

std::unique_ptr<DeviceResolutionsRecord> gDeviceResolutions;
bool gDeviceResolutionsCreated = false;

namespace {
// A token, not an address: Record compares it, and nothing may dereference it.
constexpr intptr_t kDeviceResolutionsHandle = 1;

DeviceResolutionsRecord* Record(DEVICERESOLUTIONS* list) {
    if (reinterpret_cast<intptr_t>(list) != kDeviceResolutionsHandle) return nullptr;
    return gDeviceResolutions.get();
}
} // namespace

void DeviceResolutionsAllocate() {
    gDeviceResolutions = std::make_unique<DeviceResolutionsRecord>();
}

// A created flag that is already set stays set, so iDeviceResolutionCreate still returns null
// after this call alone.
void DeviceResolutionsRelease() {
    if (gDeviceResolutions) *gDeviceResolutions = DeviceResolutionsRecord{};
}

void DeviceResolutionsFree() {
    DeviceResolutionsRelease();
    gDeviceResolutions.reset();
    gDeviceResolutionsCreated = false;
}

void DisplayModesEnumerate(IDXGIOutput* output, const DXGI_ADAPTER_DESC& adapter,
                           DeviceResolutionsRecord& record) {
    record = DeviceResolutionsRecord{};
    UINT n = 0;
    // The first call passes no array and asks only for the count; the second fills an array of
    // that size.
    if (output && SUCCEEDED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, nullptr)) &&
        n > 0) {
        record.outputModes.resize(n);
        // A failed fill sets n to 0, so the resize below drops the blank entries and the list
        // comes out empty.
        if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, record.outputModes.data())))
            n = 0;
        record.outputModes.resize(n);
    }
    record.outputModeCount = static_cast<int>(record.outputModes.size());
    for (const DXGI_MODE_DESC& mode : record.outputModes) {
        char name[1024];
        StringFormat(name, " %dx%d", static_cast<int>(mode.Width), static_cast<int>(mode.Height));
        // Modes that differ only in refresh rate give the same text: 1920x1080 at 60 and at 144 Hz
        // makes one entry. widths, heights and modeNames grow together, so one index serves all
        // three.
        bool repeated = false;
        for (const std::string& earlier : record.modeNames)
            repeated = repeated || earlier == name;
        if (repeated) continue;
        record.modeNames.emplace_back(name);
        record.widths.push_back(static_cast<int>(mode.Width));
        record.heights.push_back(static_cast<int>(mode.Height));
    }
    record.count = static_cast<int>(record.modeNames.size());
    // The adapter's name in 8-bit characters: at most 128 bytes, a blank for what has no 8-bit form.
    for (size_t i = 0; i < 128 && adapter.Description[i]; ++i) {
        WCHAR c = adapter.Description[i];
        record.deviceName += (c > 0 && c < 256) ? static_cast<char>(c) : ' ';
    }
}

DEVICERESOLUTIONS* iDeviceResolutionCreate() {
    if (gDeviceResolutionsCreated || !gDeviceResolutions) return nullptr;
    DisplayModesEnumerate(gDXGIOutput, gAdapterDesc, *gDeviceResolutions);
    gDeviceResolutionsCreated = true;
    return reinterpret_cast<DEVICERESOLUTIONS*>(kDeviceResolutionsHandle);
}

int iDeviceResolutionCount(DEVICERESOLUTIONS* list) {
    DeviceResolutionsRecord* r = Record(list);
    return r ? r->count : 0;
}

void iDeviceResolution(DEVICERESOLUTIONS* list, int& width, int& height, int index) {
    DeviceResolutionsRecord* r = Record(list);
    // A bad handle or index leaves width and height as the caller set them.
    if (!r || index < 0 || index >= r->count) return;
    width = r->widths[index];
    height = r->heights[index];
}

void iDeviceName(DEVICERESOLUTIONS* list, char out[260]) {
    DeviceResolutionsRecord* r = Record(list);
    if (!r || !out) return;
    std::strncpy(out, r->deviceName.c_str(), 259);
    out[259] = '\0';
}
