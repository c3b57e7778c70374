// Stand-in for the shader stage, pipeline and pipeline-stack tables: empty tables of their fixed
// sizes. Replaced in place by the shader loader's work.
#include "core/core_services.h"
#include "core/object_table.h"

namespace {
// An empty record type shared by all eight tables. It adds nothing to ke2::TableSlot, so the
// tables differ only in their message and in the size passed to Allocate.
struct ShaderRecord : ke2::TableSlot {};
// The tables have internal linkage, so code outside reaches them only through the Allocate and
// Release functions below. Each is built with its message alone and gets its size later, in its
// own Allocate call.
ke2::ObjectTable<ShaderRecord> gVertexShaderTable("Max Vertex Shaders Created!");
ke2::ObjectTable<ShaderRecord> gHullShaderTable("Max Hull Shaders Created!");
ke2::ObjectTable<ShaderRecord> gDomainShaderTable("Max Domain Shaders Created!");
ke2::ObjectTable<ShaderRecord> gGeometryShaderTable("Max Geometry Shaders Created!");
ke2::ObjectTable<ShaderRecord> gPixelShaderTable("Max Pixel Shaders Created!");
ke2::ObjectTable<ShaderRecord> gComputeShaderTable("Max Compute Shaders Created!");
ke2::ObjectTable<ShaderRecord> gShaderPipelineTable("Max Shader Piplines Created!");
ke2::ObjectTable<ShaderRecord> gShaderPipelineStackTable("Max Shader Pipeline Stacks Created!");
} // namespace

void VertexShaderTableAllocate() {
    gVertexShaderTable.Allocate(569);
}
void HullShaderTableAllocate() {
    gHullShaderTable.Allocate(290);
}
void DomainShaderTableAllocate() {
    gDomainShaderTable.Allocate(98);
}
void GeometryShaderTableAllocate() {
    gGeometryShaderTable.Allocate(79);
}
void PixelShaderTableAllocate() {
    gPixelShaderTable.Allocate(1650);
}
void ComputeShaderTableAllocate() {
    gComputeShaderTable.Allocate(57);
}
void ShaderPipelineTableAllocate() {
    // The pipeline table has its own fixed size, which is not computed from the stage tables'
    // sizes. Changing a stage limit leaves this one as it is.
    gShaderPipelineTable.Allocate(25896);
}
void ShaderPipelineStackTableAllocate() {
    gShaderPipelineStackTable.Allocate(100);
}
// The release functions stand in the reverse order of the allocations: pipeline stacks, pipelines,
// then the stages. Nothing here enforces that order.
void ShaderPipelineStackTableRelease() {
    gShaderPipelineStackTable.Release();
}
void ShaderPipelineTableRelease() {
    gShaderPipelineTable.Release();
}
void ComputeShaderTableRelease() {
    gComputeShaderTable.Release();
}
void PixelShaderTableRelease() {
    gPixelShaderTable.Release();
}
void GeometryShaderTableRelease() {
    gGeometryShaderTable.Release();
}
void DomainShaderTableRelease() {
    gDomainShaderTable.Release();
}
void HullShaderTableRelease() {
    gHullShaderTable.Release();
}
void VertexShaderTableRelease() {
    gVertexShaderTable.Release();
}
