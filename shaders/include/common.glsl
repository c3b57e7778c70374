// What every engine shader includes first (after `#version 450` and
// `#extension GL_GOOGLE_include_directive : require`): the binding model.
#include "d3d11/bindings.h"
