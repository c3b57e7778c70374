// What the post-process module does with each camera's chain records (render/camera_postprocess_block.h):
// their creation, release and derived values.
#pragma once
#include "render/camera_postprocess_block.h"

void ComputeGridRecordInit(ComputeGridRecord* grid);
void RenderTargetStateRecordReset(RenderTargetStateRecord* record);

// Creates the set at width x height for the camera's switches; nothing when it exists.
void CameraPostProcessTargetsCreate(CameraPostProcessTargets* targets, int camera, float width, float height);
// Releases the set; without releaseAll, keepLuminance spares colour 20..29 and buffers 4 and 5.
void CameraPostProcessTargetsRelease(CameraPostProcessTargets* targets, bool releaseAll, bool keepLuminance);
// The camera's quad and states, once.
void CameraPassStateCreate(int camera);
// The full-screen quad (4 vertices, 2 triangles) and the states of a record's descriptions; the
// created byte is left alone.
void RenderTargetStateQuadCreate(RenderTargetStateRecord* record);
// Re-derives the block's transposed colour matrix from brightness, contrast, saturation and hue.
void PostProcessColorMatrixBuild(CameraPostProcessBlock* block);
// Level divisor of the blur and depth-of-field levels (1, 2, 4) and of the god-ray level (also 8).
int PostProcessLevelDivisor(int level, bool godRays = false);
