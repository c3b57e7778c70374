// The pipeline and pipeline-stack tables.
#include "core/shader_pipelines.h"

#include "core/core_services.h"
#include "core/device.h"
#include "core/shader_stages.h"

// Keeps combinations of up to six shader stages as numbered records and puts them on the Direct3D
// context. A create call reserves a slot, fills its record, commits it and returns the slot
// number, with 0 meaning that nothing was made. A pipeline holds only slot numbers of the stage
// tables, which are looked up again at each bind; a stack in turn holds pipeline numbers. Both
// tables must be allocated before the first create.
ke2::ObjectTable<ShaderPipelineRecord> gShaderPipelineTable("Max Shader Piplines Created!");
ke2::ObjectTable<ShaderPipelineStackRecord> gShaderPipelineStackTable("Max Shader Pipeline Stacks Created!");

int ShaderPipelineCreate(int vertexShader, int hullShader, int domainShader, int geometryShader,
                         int pixelShader, int computeShader) {
    if (!gShaderPipelineTable.Allocated()) return 0;
    // The engine frees no pipeline: slots are taken in order while the table fills, and only a full
    // table looks for a freed slot.
    int slot = gShaderPipelineTable.HighWater() < gShaderPipelineTable.Limit()
                   ? gShaderPipelineTable.ReserveNextSlot()
                   : gShaderPipelineTable.ReserveSlot();
    if (slot == 0) return 0;
    ShaderPipelineRecord& r = gShaderPipelineTable.Slot(slot);
    r.vertexShader = vertexShader;
    r.hullShader = hullShader;
    r.domainShader = domainShader;
    r.geometryShader = geometryShader;
    r.pixelShader = pixelShader;
    r.computeShader = computeShader;
    // Committed last, when all six stage numbers are already in the record.
    gShaderPipelineTable.CommitSlot(slot);
    return slot;
}

int ShaderPipelineStackCreate(const int pipelines[kPipelineStackEntries]) {
    if (!gShaderPipelineStackTable.Allocated()) return 0;
    int slot = gShaderPipelineStackTable.ReserveSlot();
    if (slot == 0) return 0;
    ShaderPipelineStackRecord& r = gShaderPipelineStackTable.Slot(slot);
    r.count = kPipelineStackEntries;
    // Filled with zeros before the copy, so a null argument gives 192 entries that name no
    // pipeline. assign also replaces whatever an earlier use of the slot left in the vector.
    r.pipelines.assign(kPipelineStackEntries, 0);
    if (pipelines)
        for (int i = 0; i < kPipelineStackEntries; ++i)
            r.pipelines[size_t(i)] = pipelines[i];
    gShaderPipelineStackTable.CommitSlot(slot);
    return slot;
}

namespace {
// clear alone would keep the vector's capacity, so shrink_to_fit asks for the memory back. The
// zero count makes ShaderPipelineStackEntry refuse each index.
void StackEmpty(ShaderPipelineStackRecord& r) {
    r.pipelines.clear();
    r.pipelines.shrink_to_fit();
    r.count = 0;
}
} // namespace

void ShaderPipelineStackFree(int stack) {
    ShaderPipelineStackRecord* r = gShaderPipelineStackTable.Get(stack);
    if (!r) return;
    StackEmpty(*r);
    gShaderPipelineStackTable.MarkFreed(stack);
}

int ShaderPipelineStackEntry(int stack, int entry) {
    const ShaderPipelineStackRecord* r = gShaderPipelineStackTable.Get(stack);
    // The bound is the record's own count: for a filled stack 191 is the last entry accepted and
    // 192 gives 0.
    if (!r || entry < 0 || entry >= r->count) return 0;
    return r->pipelines[size_t(entry)];
}

namespace {

template <class Record> const Record* Stage(ke2::ObjectTable<Record>& table, int slot) {
    return slot ? table.Get(slot) : nullptr;
}

// A null record clears the stage's shader but leaves its constant buffers alone. With bufferCount
// 3, registers 0 to 2 are set and higher ones keep what an earlier bind put there.
template <class Record> void StageBind(D3D11_SHADER_STAGE stage, const Record* r) {
    gD3DDeviceContext->SetShader(stage, r ? r->shader : nullptr);
    if (r && r->bufferCount > 0)
        gD3DDeviceContext->SetConstantBuffers(stage, 0, static_cast<UINT>(r->bufferCount),
                                              r->constantBuffers.data());
}

} // namespace

void ShaderPipelineBind(int pipeline) {
    if (!gD3DDeviceContext) return;
    // When the number names no live pipeline, p is null and all six stages and the input layout
    // are cleared.
    const ShaderPipelineRecord* p = gShaderPipelineTable.Get(pipeline);
    const VertexShaderRecord* vs = p ? Stage(gVertexShaderTable, p->vertexShader) : nullptr;
    StageBind(D3D11_STAGE_VS, vs);
    gD3DDeviceContext->IASetInputLayout(vs ? vs->inputLayout : nullptr);
    StageBind(D3D11_STAGE_HS, p ? Stage(gHullShaderTable, p->hullShader) : nullptr);
    StageBind(D3D11_STAGE_DS, p ? Stage(gDomainShaderTable, p->domainShader) : nullptr);
    StageBind(D3D11_STAGE_GS, p ? Stage(gGeometryShaderTable, p->geometryShader) : nullptr);
    StageBind(D3D11_STAGE_PS, p ? Stage(gPixelShaderTable, p->pixelShader) : nullptr);
    StageBind(D3D11_STAGE_CS, p ? Stage(gComputeShaderTable, p->computeShader) : nullptr);
}

void ShaderPipelineTableAllocate() {
    gShaderPipelineTable.Allocate(kShaderPipelineCapacity);
}

void ShaderPipelineTableRelease() {
    gShaderPipelineTable.Release();
}

void ShaderPipelineStackTableAllocate() {
    gShaderPipelineStackTable.Allocate(kShaderPipelineStackCapacity);
}

void ShaderPipelineStackTableRelease() {
    // Freed slots below the high-water mark are visited too; emptying an empty stack changes
    // nothing.
    if (gShaderPipelineStackTable.Allocated())
        for (int i = 1; i < gShaderPipelineStackTable.HighWater() && i < gShaderPipelineStackTable.Limit();
             ++i)
            StackEmpty(gShaderPipelineStackTable.Slot(i));
    gShaderPipelineStackTable.Release();
}
