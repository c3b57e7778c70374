// Stand-in for the tessellated material loaders. Replaced in place by the tessellated techniques' work.
#include "materials/services.h"

void TessellationSmoothPipelinesLoad() {}
void TessellationNormalMapPipelinesLoad() {}
void TessellationDisplacementPipelinesLoad() {}
