// Stand-in for the post-process pipeline loader. Replaced in place by the post-processing module's work.
#include "postprocess/services.h"

void PostProcessPipelinesLoad() {}
