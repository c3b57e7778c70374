// What the shadow module does with each camera's shadow block (render/camera_shadow_block.h).
#pragma once
#include "render/camera_shadow_block.h"

// Releases every target of the block (the camera reset restores the defaults after it).
void CameraShadowBlockRelease(CameraShadowBlock& block);
