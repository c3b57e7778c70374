// The device's start-up and shut-down and the back-buffer clears of the frame calls.
#pragma once

void D3DDeviceCreate();
// (Re)creates the swap chain and the back buffer's views at the display size.
void SwapChainCreate();
void BackBufferClear();      // to gBackgroundColor, depth 1
void BackBufferClearBlack(); // to (0, 0, 0, 0), depth 1
// Leaves full screen, tears the modules down while the device exists, then releases the device.
void DeviceShutdown();
