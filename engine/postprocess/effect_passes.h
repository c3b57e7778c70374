// The effect passes the chain calls. Each lives in its own file; a stand-in does nothing until its
// effect lands.
#pragma once
#include "postprocess/postprocess_passes.h"

// Stage 1, in the chain's order.
void ToonOutlinePass(int camera, SRV* cartoonScene, RTV* target); // colour 50 -> colour 0
void HBAOStageRender(int camera);                                 // result in unordered 3 (and colour 62)
void GodRaysRender(int camera);           // colour 43 (level 0), 46 (level 1), 45 (levels 2, 3)
void LuminanceBloomRender(int camera);    // colour 31
void DepthOfFieldStageRender(int camera); // unordered 7, colour 16 or 17, bokeh colour 19
void HdrToneMappingRender(int camera);    // colour 29
void LensFlareRender(int camera);         // colour 37 (and 38)
void BoxBlurStageRender(int camera);      // colour 14

// Stage 2, after the combine: motion blur on colour entry n (63, or 47 before the HBAO combine).
void MotionBlurStageRender(int entry, int camera);

// Stage 3.
void ObjectGlowRender(int camera);
// The colour pass with film grain, vignette, scan lines and film dirt, into the camera's output.
void ColorSceneRender(int camera, SRV* source);
// One of the six grading modes (PostProcessPipelineSlot::ColorMode, bleach bypass .. monochrome).
void ColorGradingRender(int camera, int mode, SRV* source);
