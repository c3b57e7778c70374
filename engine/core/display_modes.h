// The display-mode list: one record, made empty by the set-up and filled by the first
// iDeviceResolutionCreate.
#pragma once
#include "d3d11/d3d11.h"

#include <memory>
#include <string>
#include <vector>

struct DeviceResolutionsRecord {
    int outputModeCount = 0;
    std::vector<DXGI_MODE_DESC> outputModes;
    std::vector<std::string> modeNames; // " %dx%d"
    int count = 0;
    std::string deviceName;
    std::vector<int> widths;
    std::vector<int> heights;
};

extern std::unique_ptr<DeviceResolutionsRecord> gDeviceResolutions;
extern bool gDeviceResolutionsCreated;

void DeviceResolutionsAllocate();
// Empties the record (arrays, names, counts, device name).
void DeviceResolutionsRelease();
// Teardown: releases and frees the record and clears the created flag.
void DeviceResolutionsFree();
// The enumeration of the first iDeviceResolutionCreate, from an output's modes.
void DisplayModesEnumerate(IDXGIOutput* output, const DXGI_ADAPTER_DESC& adapter,
                           DeviceResolutionsRecord& record);
