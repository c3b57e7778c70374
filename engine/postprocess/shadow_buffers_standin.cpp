// Stand-in for the shadows module's camera shadow buffers until it lands: nothing to make or release.
#include "postprocess/services.h"

void CameraShadowBuffersSet(int, bool) {}
