// What the frame calls of the post-processing module, and what the module calls of the
// shadows module.
#pragma once

void PostProcessPipelinesLoad();

// The camera's shadow buffers made (true) or released (false); the shadows module's.
void CameraShadowBuffersSet(int camera, bool on);
