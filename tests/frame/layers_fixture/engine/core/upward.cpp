// An upward include: counted.
#include "render/camera_record.h"
#include "core/device.h"
