// The SHADOWS pipelines: one table of rows, each loaded from its folder of the precompiled tree once at
// start-up (34 loaders, 70 pipelines, 146 files).
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "effects/shadow_maps.h"
#include "effects/services.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Fills gShadowPipelines, the table of shader and pipeline ids indexed by shadow kind and then by
// clip plane (0 without, 1 with). ShadowPipelinesLoad empties the table, walks kRows for each kind
// and clip setting, and hands the matching rows to Load. Load builds the file paths, takes the
// constant buffer sizes from SizesOf, finds the destination through RowRecord and stores the ids
// there. A new kind of row therefore has to be added to kRows, RowRecord and SizesOf together,
// with its folder in the precompiled tree.
ShadowPipelineRows gShadowPipelines[kShadowKindCount][2];

namespace {

enum class Row {
    Depth,
    DepthMask,
    DepthAlpha,
    Projection,
    ProjectionAlpha,
    ProjectionMask,
    ProjectionMaskAlpha
};

struct RowSpec {
    ShadowKind kind;
    Row row;
    const char* folder; // below the kind's folder
    const char* entry;  // the entry name after VS_/GS_/PS_
    // True when the folder holds vs_1 to vs_4 and ps_1 to ps_4 instead of a single vs and ps; the
    // row is then loaded four times, once per variant.
    bool numbered;
};

// Within a kind: depth, depth_mask, projection_mask, projection 1..4, depth_alpha,
// projection_mask_alpha, projection_alpha 1..4 (the rows the kind has).
constexpr RowSpec kRows[] = {
    {kShadowCascade, Row::Depth, "shadow_depth", "CascadeShadowDepth", false},
    {kShadowCascade, Row::DepthMask, "shadow_depth_mask", "CascadeShadowDepthMask", false},
    {kShadowCascade, Row::ProjectionMask, "shadow_projection_mask", "CascadeShadowProjectionMask", false},
    {kShadowCascade, Row::Projection, "shadow_projection", "CascadeShadowProjection_%d", true},
    {kShadowCascade, Row::DepthAlpha, "shadow_depth_alpha", "CascadeShadowDepthAlpha", false},
    {kShadowCascade, Row::ProjectionMaskAlpha, "shadow_projection_mask_alpha",
     "CascadeShadowProjectionMaskAlpha", false},
    {kShadowCascade, Row::ProjectionAlpha, "shadow_projection_alpha", "CascadeShadowProjectionAlpha_%d",
     true},
    {kShadowPoint, Row::Depth, "shadow_depth", "PointShadowDepth", false},
    {kShadowPoint, Row::DepthMask, "shadow_depth_mask", "PointShadowDepthMask", false},
    {kShadowPoint, Row::Projection, "shadow_projection", "PointShadowProjection_%d", true},
    {kShadowPoint, Row::DepthAlpha, "shadow_depth_alpha", "PointShadowDepthAlpha", false},
    {kShadowPoint, Row::ProjectionAlpha, "shadow_projection_alpha", "PointShadowProjectionAlpha_%d", true},
    {kShadowSpot, Row::Depth, "shadow_depth", "SpotShadowDepth", false},
    {kShadowSpot, Row::DepthMask, "shadow_depth_mask", "SpotShadowDepthMask", false},
    {kShadowSpot, Row::Projection, "shadow_projection", "SpotShadowProjection_%d", true},
    {kShadowSpot, Row::DepthAlpha, "shadow_depth_alpha", "SpotShadowDepthAlpha", false},
    {kShadowSpot, Row::ProjectionAlpha, "shadow_projection_alpha", "SpotShadowProjectionAlpha_%d", true},
};

const char* KindFolder(ShadowKind kind) {
    return kind == kShadowCascade ? "cascade" : kind == kShadowPoint ? "point_light" : "spot_light";
}

// Variants count from 1 but the arrays from 0, so variant 3 of Row::Projection lands in
// projection[2]. The variant must already be clamped, since 0 would index before the array.
// Unnumbered rows ignore it.
ShadowPipelineId* RowRecord(ShadowPipelineRows& rows, Row row, int variant) {
    switch (row) {
    case Row::Depth:
        return &rows.depth;
    case Row::DepthMask:
        return &rows.depthMask;
    case Row::DepthAlpha:
        return &rows.depthAlpha;
    case Row::Projection:
        return &rows.projection[variant - 1];
    case Row::ProjectionAlpha:
        return &rows.projectionAlpha[variant - 1];
    case Row::ProjectionMask:
        return &rows.projectionMask;
    case Row::ProjectionMaskAlpha:
        return &rows.projectionMaskAlpha;
    }
    // Reached only by a value outside the enumerators, so that the function returns something on
    // every path.
    return &rows.depth;
}

// Own constant buffers of each stage, as the passes upload them (0-ended).
struct StageSizes {
    int vs[3], gs[2], ps[3];
};
// A list ends at its first 0: {64, 28, 0} declares two buffers and {0, 0} none. Mask and alpha
// rows share the sizes of the plain row, because only the kind and the split between depth and
// projection decide. A size changed here must change in the matching upload too.
StageSizes SizesOf(ShadowKind kind, Row row) {
    const bool depth = row == Row::Depth || row == Row::DepthMask || row == Row::DepthAlpha;
    if (kind == kShadowCascade) {
        if (depth) return {{64, 28, 0}, {0, 0}, {28, 0, 0}};
        return {{320, 28, 0}, {0, 0}, {28, 0, 0}};
    }
    if (depth) {
        if (kind == kShadowPoint) return {{0, 0, 0}, {388, 0}, {52, 0, 0}};
        return {{64, 0, 0}, {0, 0}, {52, 0, 0}};
    }
    return {{384, 0, 0}, {0, 0}, {52, 32, 0}};
}

void Load(const RowSpec& spec, bool clip, int variant) {
    // Bounds both the file name suffix and the array index that RowRecord derives from it.
    variant = ShadowPipelineVariantClamp(variant);
    std::string folder = "_res\\default\\Precompiled\\SHADOWS\\";
    if (clip) folder += "clip_plane\\";
    folder += KindFolder(spec.kind);
    folder += "\\";
    folder += spec.folder;
    folder += "\\";
    char vsName[16] = "vs", psName[16] = "ps";
    if (spec.numbered) {
        std::snprintf(vsName, sizeof vsName, "vs_%d", variant);
        std::snprintf(psName, sizeof psName, "ps_%d", variant);
    }
    const bool depth = spec.row == Row::Depth || spec.row == Row::DepthMask || spec.row == Row::DepthAlpha;
    // Only the point depth rows draw through a geometry stage, which picks the cube face; the
    // others store 0 as their geometry shader id.
    const bool geometry = spec.kind == kShadowPoint && depth;
    const StageSizes sizes = SizesOf(spec.kind, spec.row);
    ShadowPipelineId* id = RowRecord(gShadowPipelines[spec.kind][clip ? 1 : 0], spec.row, variant);
    id->vertexShader = VertexShaderLoad((folder + vsName + ".hlslo").c_str(), sizes.vs, true, false);
    id->geometryShader = geometry ? GeometryShaderLoad((folder + "gs.hlslo").c_str(), sizes.gs) : 0;
    id->pixelShader = PixelShaderLoad((folder + psName + ".hlslo").c_str(), sizes.ps, false, false);
    // Has to come last, because it combines the shader ids stored by the three lines above.
    id->pipeline = ShaderPipelineCreate(id->vertexShader, 0, 0, id->geometryShader, id->pixelShader, 0);
}

} // namespace

int ShadowPipelineVariantClamp(int variant) {
    return std::clamp(variant, 1, 4);
}

void ShadowPipelineIdsInit() {
    for (auto& kind : gShadowPipelines)
        for (ShadowPipelineRows& rows : kind)
            rows = ShadowPipelineRows{};
}

// For each clip setting the cascade kind yields 5 single rows and 2 numbered ones, 5 + 2 * 4 = 13
// pipelines, and point and spot yield 3 + 2 * 4 = 11 each. That is 35, doubled by the clip setting
// to 70.
void ShadowPipelinesLoad() {
    ShadowPipelineIdsInit();
    for (ShadowKind kind : {kShadowCascade, kShadowPoint, kShadowSpot})
        for (bool clip : {false, true})
            for (const RowSpec& spec : kRows) {
                if (spec.kind != kind) continue;
                for (int v = 1; v <= (spec.numbered ? 4 : 1); ++v)
                    Load(spec, clip, v);
            }
}
