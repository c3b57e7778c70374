// What the life-cycle and frame calls use of the other core services: shader stage and pipeline
// tables, fonts and screen text, tweak bars.
#pragma once
#include "ke2_text.h"

// Shader stage tables (fixed sizes), the pipeline table and the pipeline stacks.
void VertexShaderTableAllocate();
void HullShaderTableAllocate();
void DomainShaderTableAllocate();
void GeometryShaderTableAllocate();
void PixelShaderTableAllocate();
void ComputeShaderTableAllocate();
void ShaderPipelineTableAllocate();
void ShaderPipelineStackTableAllocate();
void ShaderPipelineStackTableRelease();
void ShaderPipelineTableRelease();
void ComputeShaderTableRelease();
void PixelShaderTableRelease();
void GeometryShaderTableRelease();
void DomainShaderTableRelease();
void HullShaderTableRelease();
void VertexShaderTableRelease();

// The text factories (start-up; a failure shows its one message and start-up goes on) and fonts.
void FontFactoriesCreate();
void FontFactoriesRelease();
void FontTableAllocate();
void FontTableRelease();
void FontPrintsRender(int camera);

// Tweak bars: the table, the bars' save and rebuild around a restart of the library, the per-frame
// name counters, and the library itself (start: init on the device and the window size; stop:
// every bar deleted and the library ended; draw; the window procedure's event hand-over).
void AntTweakBarTableAllocate();
void AntTweakBarTableRelease();
void AntTweakBarsSave();
void AntTweakBarsRebuild();
void AntTweakBarFrameCountersReset();
void TweakBarLibraryStart();
void TweakBarLibraryStop();
void TweakBarsDraw();
bool TweakBarEventHandle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
