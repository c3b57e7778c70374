// What the material set exports share: the material a set gives one mesh (an untessellated variant,
// with a tessellated one on top of it), its cube map or planar target, the glass receiver state, and
// the rule that repeats the set on the sub-parts of a main mesh.
#pragma once
#include "materials/material_pipeline_sets.h"

struct MD5MESH;
struct MeshRecord;
struct TEXTURECUBE;
struct TessellationPipelineSet;

enum class MaterialGroup { Plain, CubeMap, Planar };

// A tessellated material: its kind, the variant number the mesh records (the displacement kind's
// flat-plane form counts from 20) and the record of its scene-path-1 pipelines.
struct TessellatedChoice {
    MaterialKind kind;
    int variant;
    const TessellationPipelineSet* set;
    bool flatPlane;
};

struct MaterialChoice {
    // The untessellated kind and variant: a tessellated material draws with its pixel stages, and
    // planar targets, cube maps and the glass pass draw the mesh with its untessellated pipelines.
    MaterialKind kind;
    int variant;
    MaterialGroup group;
    bool subSurface, subSurface3D, planarGlass;
    const TessellatedChoice* tessellated = nullptr;
};

struct CubeArguments {
    TEXTURECUBE* cube;
    int mapSize;
    float nearPlane, farPlane;
    bool useParentMap;
};

struct PlanarArguments {
    bool flatPlane, targetFlag;
    int level;
};

// Each does nothing for a mesh that is not live (or, with the test, a sub-surface object), then
// repeats itself on the sub-parts of a main mesh when asked.
void MaterialPlainSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, bool subSurfaceTest = true);
void MaterialCubeSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, const CubeArguments& a);
void MaterialPlanarSet(MD5MESH* mesh, bool subParts, const MaterialChoice& c, const PlanarArguments& a);

// The tessellated step after the untessellated material is in place: scene path 1, combination 1 of
// the record on BASE, the untessellated BASE pipelines kept as the fallback, the tessellation bytes.
void MeshTessellatedMaterialApply(MeshRecord& mesh, const TessellatedChoice& t);
