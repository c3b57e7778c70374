// Downward and public includes: not counted.
#include "core/device.h"
#include "ke2_camera.h"
