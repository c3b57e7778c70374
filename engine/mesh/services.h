// What the frame calls of the mesh module: its tables, the frame steps of animation and the draws of
// the render loop.
#pragma once
#include "ke2_types.h"

void MeshTablesAllocate();
void MeshTablesFree();
void MeshAnimationsUpdate();
void MeshSkinningUpdate();
// The frame end's animation-set step: flags the meshes whose set was added animation-ready.
void MeshAnimationSetsActivate();
// Clears the occlusion-query period flag of every mesh slot (20 times a second).
void MeshQueryPeriodFlagsClear();

// The default box mesh: made once by the end of the set-up; while it lives the frame end gives it
// the default diffuse map again (texture lists cleared, the map appended, texture scale (1, 1)).
void MeshDefaultBoxCreate();
void DefaultBoxMeshTexturesRefresh();

// The render end: each shown instance's location, orientation and scale become its previous-frame
// ones (the motion-vector history) and each mesh's per-frame occlusion-query flag is cleared.
void MeshInstancesPreviousTransformsStore();
