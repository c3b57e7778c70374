// The records of the tessellated material kinds: per variant, the stage slots it loaded and the
// pipelines it registered, numbered by tessellation combination, with the loaders that fill them.
#pragma once
#include <cstdint>

#include "materials/material_pipeline_sets.h"

constexpr int kTessellationSmoothVariants = 15, kTessellationNormalMapVariants = 16,
              kTessellationDisplacementVariants = 16;
// Combination 1 + 8 v + h pairs vertex stage v (0, 1) with hull stage h (0..7).
constexpr int kTessellationVertexShaders = 2, kTessellationHullShaders = 8, kTessellationComboFirst = 1,
              kTessellationComboLast = 16, kTessellationComboSlots = 20;
// The flat-plane form of displacement variant v is variant v + 20 of its kind, in record v + 16.
constexpr int kFlatPlaneVariantOffset = 20, kFlatPlaneRecordOffset = 16;

// Every field a slot of a stage table or of the pipeline table, 0 = none; per scene path 0..6 (path
// 0 never filled). Fields are grouped by kind, each holding all seven paths.
struct TessellationPipelineSet {
    struct Half {
        int32_t vertexShaders[7][kTessellationVertexShaders];
        int32_t hullShaders[7][kTessellationHullShaders];
        int32_t domainShader[7];
        int32_t unused1[7];
        int32_t pipelines[7][kTessellationComboSlots]; // by combination 1..16
        int32_t unused2[7];
        int32_t fogPipelines[7][kTessellationComboSlots];
    };
    Half halves[2]; // plain (stages of base\), clip plane (base\clip_plane\)
};
static_assert(sizeof(TessellationPipelineSet::Half) == 371 * sizeof(int32_t));
static_assert(sizeof(TessellationPipelineSet) == 742 * sizeof(int32_t));

enum TessellationHalf : int { kHalfPlain = 0, kHalfClipPlane = 1 };

// The stages one set of 16 pipelines is made from.
struct TessellationStages {
    int vertexShaders[kTessellationVertexShaders];
    int hullShaders[kTessellationHullShaders];
    int domainShader;
};

// Variant records, zeroed when the library loads and filled by the start-up loaders.
extern TessellationPipelineSet gTessellationSmoothPipelineSets[kTessellationSmoothVariants];
extern TessellationPipelineSet gTessellationNormalMapPipelineSets[kTessellationNormalMapVariants];
extern TessellationPipelineSet gTessellationDisplacementPipelineSets[2 * kTessellationDisplacementVariants];

TessellationPipelineSet& TessellationPipelineSetClear(TessellationPipelineSet& set);
void TessellationSmoothPipelineSetsClear();
void TessellationNormalMapPipelineSetsClear();
void TessellationDisplacementPipelineSetsClear();

// The half and list of a pipeline group: plain and fog use the plain half, the clip-plane groups the
// clip-plane half; fog groups their fog list.
int32_t* TessellationGroupPipelines(TessellationPipelineSet& set, int group, int path);
const int32_t* TessellationGroupPipelines(const TessellationPipelineSet& set, int group, int path);
TessellationStages TessellationStagesMake(const int* vertexShaders, const int* hullShaders, int domainShader);
// The stages a half holds at a scene path.
TessellationStages TessellationStagesOf(const TessellationPipelineSet::Half& half, int path);

// The 16 pipelines of the given stages and pixel stage into pipelines[1..16]: vertex stage 1 with
// hull stages 1..8, then vertex stage 2 with them.
void TessellationComboPipelinesCreate(const TessellationStages& stages, int pixelShader, int32_t* pipelines);
// Loads vs_1, vs_2, hs_1..hs_8 and ds of a directory (a format with the scene path for %d) into the
// half's path, then its 16 pipelines with the pixel stage into `pipelines`.
void TessellationShaderStagesLoad(const char* directoryFormat, int path, int pixelShader,
                                  TessellationPipelineSet::Half& half, int32_t* pipelines);
// The same for the displacement kind: the vertex stages given; hs_1..hs_8 and ds loaded (ds with the
// material block) into the half.
void TessellationDisplacementStagesLoad(const char* directoryFormat, int path, const int* vertexShaders,
                                        int pixelShader, TessellationPipelineSet::Half& half,
                                        int32_t* pipelines);
// The same with the hull stages given: only ds loaded into the half.
void TessellationDomainShaderLoad(const char* directoryFormat, int path, const int* vertexShaders,
                                  const int* hullShaders, int pixelShader,
                                  TessellationPipelineSet::Half& half, int32_t* pipelines);
// Every combination 1..16 of every group at paths 1..6 from the record into the table's cells of
// (kind, variant).
void TessellationPipelineSetCopy(const TessellationPipelineSet& set, int kind, int variant);
