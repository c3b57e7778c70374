// What the camera table tells the modules above it (post-processing, shadows): one notice function,
// which the frame routes, so that the scene renderer includes none of them.
#pragma once

enum class CameraNotice {
    Created,              // a new camera: its post-process pipeline stack and default chain
    ShadowsReleasing,     // a camera reset: the targets of its shadow block
    PostProcessReleasing, // a camera reset: its post-process targets, last sampler and quad states
    DisplayResized,       // a post-processed screen camera took a new viewport: its targets again
};

// `camera` is the camera's slot.
void CameraNoticeSend(CameraNotice notice, int camera);
