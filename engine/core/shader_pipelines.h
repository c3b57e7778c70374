// Shader pipelines (one slot of each stage table, 0 = stage absent) and the cameras' pipeline stacks
// (192 post-process pipeline slots each).
#pragma once
#include <vector>

#include "core/object_table.h"

struct ShaderPipelineRecord : ke2::TableSlot {
    int vertexShader = 0;
    int hullShader = 0;
    int domainShader = 0;
    int geometryShader = 0;
    int pixelShader = 0;
    int computeShader = 0;
};

constexpr int kPipelineStackEntries = 192;

struct ShaderPipelineStackRecord : ke2::TableSlot {
    std::vector<int> pipelines; // indexed by PostProcessPipelineSlot; empty when freed
    int count = 0;
};

constexpr int kShaderPipelineCapacity = 25896;
constexpr int kShaderPipelineStackCapacity = 100;

extern ke2::ObjectTable<ShaderPipelineRecord> gShaderPipelineTable;
extern ke2::ObjectTable<ShaderPipelineStackRecord> gShaderPipelineStackTable;

// The stage slots are stored as given; nothing checks them against their tables. 0 when full.
int ShaderPipelineCreate(int vertexShader, int hullShader, int domainShader, int geometryShader,
                         int pixelShader, int computeShader);
// Copies exactly 192 entries. 0 when full.
int ShaderPipelineStackCreate(const int pipelines[kPipelineStackEntries]);
// A camera's stack going away: its slot is reused by the next create. Nothing for a dead slot.
void ShaderPipelineStackFree(int stack);
// The pipeline at entry `entry` of a stack, 0 for a dead stack or an entry outside it.
int ShaderPipelineStackEntry(int stack, int entry);

// Binds every stage of a pipeline with its constant buffers (entries 0 .. count - 1 at registers 0 up;
// the vertex stage with its input layout). A stage whose slot is 0, or names no live stage, is unbound.
void ShaderPipelineBind(int pipeline);
