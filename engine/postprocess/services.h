// What the engine core calls of the post-processing module.
#pragma once

void PostProcessPipelinesLoad();
