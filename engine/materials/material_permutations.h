// One driver for the smooth, emissive and normal-map kinds: a kind is its directories, its owners
// of vertex and geometry shaders and its records.
#pragma once
#include "materials/material_pipeline_sets.h"

struct MaterialKindDescription {
    MaterialKind kind;
    const char* directory;
    bool lit; // pixel shaders take the directional-light buffer
    int variants;
    const char* const* directories;           // per variant
    const char* const* plainGroupDirectories; // per variant, null: the same as the others
    const int* owners;                        // the variant whose vertex and geometry shaders it draws with
    MaterialPipelineSet* sets;

    const char* variantDirectory(int variant, int group) const;
};

extern const MaterialKindDescription kSmoothKind, kEmissiveKind, kNormalMapKind;

// Every variant in order: scene paths 1 to 6 on BASE (plain, fog, clip plane, fog with clip plane,
// then the four table cells of the path), then RT2D, then CEM.
void MaterialKindPipelinesLoad(const MaterialKindDescription& kind);
