// The post-process pipelines: every stage file of the POSTPROCESS tree in load order, the handles the
// loader leaves, and the copy of those handles that each camera's pipeline stack gets.
#pragma once
#include "postprocess/postprocess_slots.h"

#include <string>
#include <vector>

// One stage file of a pipeline definition.
struct PostProcessStageFile {
    enum Kind { QuadVertex, Vertex, Geometry, Pixel, Compute } kind;
    std::string path;       // whole relative path, with backslashes
    std::vector<int> sizes; // own constant buffers in bytes, in order
    bool perObject = false; // the engine's per-object buffer first
};

// One pipeline: its entry point (a family's shared name), its slot and its stage files in load order.
struct PostProcessPipelineDefinition {
    std::string entryPoint;
    int slot = 0;
    std::vector<PostProcessStageFile> stages;
};

// The 192 definitions in load order (the quad vertex shader is the first stage of the first).
const std::vector<PostProcessPipelineDefinition>& PostProcessPipelineDefinitions();

// Handles by slot; 0 = none.
struct PostProcessPipelineHandles {
    int quadVertexShader = 0;
    int pipeline[PostProcessPipelineSlot::kCount] = {};
    int vertexShader[PostProcessPipelineSlot::kCount] = {};
    int geometryShader[PostProcessPipelineSlot::kCount] = {};
    int pixelShader[PostProcessPipelineSlot::kCount] = {};
    int computeShader[PostProcessPipelineSlot::kCount] = {};
};
extern PostProcessPipelineHandles gPostProcessPipelines;

void PostProcessPipelinesClear();
void PostProcessPipelinesLoad();
// The camera's list: each slot's pipeline handle.
void PostProcessPipelineSlotsFill(int list[PostProcessPipelineSlot::kCount]);
// The pipeline at `slot` of the camera's stack; 0 for a camera without a stack (its passes draw nothing).
int PostProcessPipelineOf(int camera, int slot);
