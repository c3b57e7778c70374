// The permutation loaders of the smooth, emissive and normal-map kinds: each variant's stages from the
// precompiled tree, in the fixed order that decides every stage and pipeline index, into the kind's
// records and the BASE cells of the material pipeline table.
#include "materials/material_permutations.h"

#include "core/helpers.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "ke2_core.h"
#include "materials/services.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <vector>

namespace {

// By pixel-shader slot: the count of the permutation loaded there.
std::vector<int> gPixelTextureCounts;

// Ignores case, which matters for the directory spelled "subsurface_AB_Map": it still matches
// "subsurface_AB_map" and gets the same texture count.
bool OneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (strcasecmp(name, n) == 0) return true;
    return false;
}

constexpr int kGeometryShaderSizes[] = {400, 0};
constexpr int kMaterialPixelShaderSizes[] = {720, 0};
// Group suffixes, fog before clip plane.
constexpr const char* kGroupDirectories[kPipelineGroups] = {"", "fog\\", "clip_plane\\", "fog\\clip_plane\\"};
// Indexed by RenderPath, so the order has to follow that enumeration.
constexpr const char* kRenderPathDirectories[3] = {"BASE", "RT2D", "CEM"};

// Where one permutation's results go in a record. The vertex shader field of a fog group is the one
// of the group without fog (the fog groups load no vertex shader).
struct PermutationFields {
    // These point into the set itself, so writing through them changes the kind's record directly.
    int32_t* vertexShader;
    int32_t* geometryShader; // CEM only
    int32_t* pixelShader;
    int32_t* pipeline;
};

// Turns path, group and scene path into the addresses of the matching fields, so PermutationLoad
// needs no case for each. `n` counts only for BASE, whose fields are arrays with one entry per
// scene path; RT2D and CEM hold a single value and ignore it.
PermutationFields Fields(MaterialPipelineSet& s, RenderPath path, int group, int n) {
    switch (path) {
    case kRenderPathBase: {
        // Fog does not alter the vertex shader, so plain and fog share one field, and clip plane
        // and fog with clip plane share the other.
        int32_t* vs = group < kGroupClipPlane ? s.plainVertexShader : s.clipVertexShader;
        // The order in this and the similar arrays has to follow the group numbers: plain, fog,
        // clip plane, fog with clip plane. A swapped entry would store a fog shader as a
        // clip-plane one without any error.
        int32_t* ps[4] = {s.plainPixelShader, s.fogPixelShader, s.clipPixelShader, s.fogClipPixelShader};
        int32_t* pipe[4] = {s.plainPipeline, s.fogPipeline, s.clipPipeline, s.fogClipPipeline};
        return {&vs[n], nullptr, &ps[group][n], &pipe[group][n]};
    }
    case kRenderPathRt2d: {
        int32_t* vs = group < kGroupClipPlane ? &s.rt2dPlainVertexShader : &s.rt2dClipVertexShader;
        int32_t* ps[4] = {&s.rt2dPlainPixelShader, &s.rt2dFogPixelShader, &s.rt2dClipPixelShader,
                          &s.rt2dFogClipPixelShader};
        int32_t* pipe[4] = {&s.rt2dPlainPipeline, &s.rt2dFogPipeline, &s.rt2dClipPipeline,
                            &s.rt2dFogClipPipeline};
        return {vs, nullptr, ps[group], pipe[group]};
    }
    case kRenderPathCem:
    default: {
        int32_t* vs = group < kGroupClipPlane ? &s.cemPlainVertexShader : &s.cemClipVertexShader;
        int32_t* gs[4] = {&s.cemPlainGeometryShader, &s.cemFogGeometryShader, &s.cemClipGeometryShader,
                          &s.cemFogClipGeometryShader};
        int32_t* ps[4] = {&s.cemPlainPixelShader, &s.cemFogPixelShader, &s.cemClipPixelShader,
                          &s.cemFogClipPixelShader};
        int32_t* pipe[4] = {&s.cemPlainPipeline, &s.cemFogPipeline, &s.cemClipPipeline,
                            &s.cemFogClipPipeline};
        return {vs, gs[group], ps[group], pipe[group]};
    }
    }
}

// One permutation of variant `v`: the owner loads its vertex shader in the groups without fog and
// its geometry shader on CEM; every other stage index comes from the owner's record. Each index is
// stored as soon as it is known, a 0 like any other.
void PermutationLoad(const MaterialKindDescription& kind, int v, RenderPath path, int group, int n) {
    // The owner is the variant whose vertex and geometry shaders this one borrows. It has to be
    // loaded already, which holds because the variants run upwards and no entry in the owner
    // tables is larger than its own index.
    const int owner = kind.owners[v];
    const bool isOwner = owner == v;
    // For an owner, `own` and `from` address the same fields. For a borrower, results are written
    // to `own` and the shared stages are read through `from`.
    PermutationFields own = Fields(kind.sets[v], path, group, n);
    PermutationFields from = Fields(kind.sets[owner], path, group, n);
    const char* variant = kind.variantDirectory(v, group);

    char directory[ke2::kMessageBufferSize], file[ke2::kMessageBufferSize];
    if (path == kRenderPathBase)
        StringFormat(directory, "_res\\default\\Precompiled\\BASE\\%s\\path_%d\\%s\\%s", kind.directory, n,
                     variant, kGroupDirectories[group]);
    else
        StringFormat(directory, "_res\\default\\Precompiled\\%s\\%s\\%s\\%s", kRenderPathDirectories[path],
                     kind.directory, variant, kGroupDirectories[group]);

    // The two fog groups depend on the group without fog having run just before, since they read
    // the vertex shader it stored. Changing the group order would build their pipelines from an
    // index not yet loaded.
    if (isOwner && (group == kGroupPlain || group == kGroupClipPlane)) {
        StringFormat(file, "%s%s.hlslo", directory, "vs");
        *own.vertexShader = VertexShaderLoad(file, nullptr, true, false);
    }
    int geometryShader = 0;
    if (path == kRenderPathCem) {
        // Unlike the vertex shader, the geometry shader is loaded for all four groups, because
        // each has a field of its own.
        if (isOwner) {
            StringFormat(file, "%s%s.hlslo", directory, "gs");
            *own.geometryShader = GeometryShaderLoad(file, kGeometryShaderSizes);
        }
        // Read from the owner's record. A borrower's own vertex and geometry fields are not
        // written, so look in the owner's set to find the stages it really uses.
        geometryShader = *from.geometryShader;
    }
    const bool fog = group == kGroupFog || group == kGroupFogClipPlane;
    StringFormat(file, "%s%s.hlslo", directory, "ps");
    *own.pixelShader = PixelShaderLoad(file, kMaterialPixelShaderSizes, fog, kind.lit);
    if (const int ps = *own.pixelShader; ps > 0) {
        // Grows to just past this slot and fills the gap with 0: with three entries, slot 5 makes
        // it six, and slots 3 and 4 read 0. Slots of 0 or below are not recorded.
        if (gPixelTextureCounts.size() <= size_t(ps)) gPixelTextureCounts.resize(size_t(ps) + 1, 0);
        gPixelTextureCounts[size_t(ps)] = MaterialVariantTextureCount(kind.kind, variant);
    }
    *own.pipeline = ShaderPipelineCreate(*from.vertexShader, 0, 0, geometryShader, *own.pixelShader, 0);
}

} // namespace

// Works the count out from the kind and the directory name alone, so a new variant has to be added
// to the lists below. A name found in none of them counts as a single layer with no mask.
int MaterialVariantTextureCount(MaterialKind kind, const char* v) {
    const bool lit = kind != kMaterialEmissive, normal = kind == kMaterialNormalMap;
    const bool layerB =
        OneOf(v, {"base_AB", "base_subsurface_AB", "subsurface_3d_AB", "AB_map", "subsurface_AB_map",
                  "subsurface_3d_AB_map", "reflect_AB", "base_AB_alpha_map_luv"});
    const bool blendMap = OneOf(v, {"AB_map", "subsurface_AB_map", "subsurface_3d_AB_map"});
    const bool fresnelMap = OneOf(v, {"glass_solid", "glass_hollow", "planar_glass"});
    // One mask texture per layer for the cube-mapped, planar, sub-surface and alpha-map variants.
    const bool mask = fresnelMap || OneOf(v, {"reflect", "reflect_AB", "refract", "mirror", "base_subsurface",
                                              "base_subsurface_AB", "subsurface_3d", "subsurface_3d_AB",
                                              "subsurface_AB_map", "subsurface_3d_AB_map", "base_alpha_map",
                                              "base_AB_alpha_map_luv"});
    // Textures in one layer: one basic texture, plus one each for a normal-map kind, a lit kind
    // and a mask. Smooth "base" gives 1 + 0 + 1 + 0 = 2.
    const int layer = 1 + int(normal) + int(lit) + int(mask);
    // Two-layer variants double the layer, but the Fresnel and blend maps are counted once for the
    // whole material. Normal-map "subsurface_AB_map" gives 4 * 2 + 1 = 9, smooth "glass_solid" 3 +
    // 1 = 4, and emissive "AB_map" 1 * 2 + 1 = 3.
    return layer * (layerB ? 2 : 1) + int(fresnelMap) + int(blendMap);
}

// Answers 0 for a slot that is not positive, lies beyond the table or had no count recorded, so 0
// can mean unknown as well as none.
int MaterialPixelTextureCount(int pixelShader) {
    return pixelShader > 0 && size_t(pixelShader) < gPixelTextureCounts.size()
               ? gPixelTextureCounts[size_t(pixelShader)]
               : 0;
}

// The plain group may have its own spelling. The override table can be null as a whole, or null
// for one variant, and either case falls back to the common name.
const char* MaterialKindDescription::variantDirectory(int v, int group) const {
    if (group == kGroupPlain && plainGroupDirectories && plainGroupDirectories[v])
        return plainGroupDirectories[v];
    return directories[v];
}

void MaterialKindPipelinesLoad(const MaterialKindDescription& kind) {
    // The first kind of a start-up begins a new table of pixel shaders.
    if (&kind == &kEmissiveKind) gPixelTextureCounts.clear();
    // Upward order is required: borrowers read the owner's indices while their own pipelines are
    // being built.
    for (int v = 0; v < kind.variants; ++v) {
        MaterialPipelineSet& set = kind.sets[v];
        // All four groups of one scene path are loaded before the next path begins. Reordering
        // these loops would renumber the stages and pipelines.
        for (int n = kScenePathFirst; n <= kScenePathLast; ++n) {
            for (int g = 0; g < kPipelineGroups; ++g)
                PermutationLoad(kind, v, kRenderPathBase, g, n);
            // Listed in group order, because the index `g` below is also the group index of the
            // table. The copy waits until all four groups are loaded, so the cells receive final
            // indices.
            const int32_t* pipelines[4] = {set.plainPipeline, set.fogPipeline, set.clipPipeline,
                                           set.fogClipPipeline};
            for (int g = 0; g < kPipelineGroups; ++g)
                gMaterialPipelineTable[kind.kind][v][g][n][0] = pipelines[g][n];
        }
        // These results go only into the set and not into gMaterialPipelineTable. The 0 is a
        // placeholder, as Fields ignores it for both paths.
        for (RenderPath path : {kRenderPathRt2d, kRenderPathCem})
            for (int g = 0; g < kPipelineGroups; ++g)
                PermutationLoad(kind, v, path, g, 0);
    }
}

// --- The three kinds

namespace {

// The position is the variant number, shared with the spelling overrides, the owners and the
// pipeline sets. An entry inserted in the middle has to be inserted in each of them.
constexpr const char* kSmoothDirectories[kSmoothVariants] = {"base",
                                                             "reflect",
                                                             "refract",
                                                             "glass_solid",
                                                             "glass_hollow",
                                                             "mirror",
                                                             "base_AB",
                                                             "base_subsurface",
                                                             "base_subsurface_AB",
                                                             "subsurface_3d",
                                                             "subsurface_3d_AB",
                                                             "AB_map",
                                                             "subsurface_AB_map",
                                                             "subsurface_3d_AB_map",
                                                             "reflect_AB"};
// Variant 12's plain group is spelled with a capital M, in all three render paths.
constexpr const char* kSmoothPlainDirectories[kSmoothVariants] = {nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  nullptr,
                                                                  "subsurface_AB_Map",
                                                                  nullptr,
                                                                  nullptr};
// "AB_map" (11) borrows from "base_AB" (6), and "subsurface_AB_map" (12) from "base_subsurface_AB"
// (8). The 3D sub-surface variants 9, 10 and 13 use 7, while 1 to 5 and 14 use 0. An owner must
// name itself, or its stages would not be loaded.
constexpr int kSmoothOwners[kSmoothVariants] = {0, 0, 0, 0, 0, 0, 6, 7, 8, 7, 7, 6, 8, 7, 0};

constexpr const char* kEmissiveDirectories[kEmissiveVariants] = {
    "base", "base_AB", "AB_map", "base_trail", "base_alpha_map", "base_AB_alpha_map_luv"};
// Only "AB_map" (2) borrows here, from "base_AB" (1); the others load their own vertex and
// geometry shaders.
constexpr int kEmissiveOwners[kEmissiveVariants] = {0, 1, 1, 3, 4, 5};

// The numbers differ from the smooth kind after entry 10: "planar_glass" takes 11 here, so
// "AB_map" is 12 and not 11. Variant numbers cannot be carried from one kind to the other.
constexpr const char* kNormalMapDirectories[kNormalMapVariants] = {
    "base",          "reflect",           "refract",
    "glass_solid",   "glass_hollow",      "mirror",
    "base_AB",       "base_subsurface",   "base_subsurface_AB",
    "subsurface_3d", "subsurface_3d_AB",  "planar_glass",
    "AB_map",        "subsurface_AB_map", "subsurface_3d_AB_map",
    "reflect_AB",    "base_alpha_map"};
// Follows the numbering above: "planar_glass" (11) borrows from "base" (0), and "base_alpha_map"
// (16) owns its stages.
constexpr int kNormalMapOwners[kNormalMapVariants] = {0, 0, 0, 0, 0, 0, 6, 7, 8, 7, 7, 0, 6, 8, 7, 0, 16};

} // namespace

// The kind descriptions below point at these arrays, so the loader writes straight into them.
MaterialPipelineSet gSmoothPipelineSets[kSmoothVariants];
MaterialPipelineSet gEmissivePipelineSets[kEmissiveVariants];
MaterialPipelineSet gNormalMapPipelineSets[kNormalMapVariants];

// The only kind with a table of plain-group spellings; the other two pass null and use one name
// for every group.
const MaterialKindDescription kSmoothKind{kMaterialSmooth, "smooth",           true,
                                          kSmoothVariants, kSmoothDirectories, kSmoothPlainDirectories,
                                          kSmoothOwners,   gSmoothPipelineSets};
// The false is the `lit` value handed to PixelShaderLoad. MaterialVariantTextureCount does not
// read it and tests for the emissive kind itself, so the two have to be kept in agreement.
const MaterialKindDescription kEmissiveKind{kMaterialEmissive, "emissive",           false,
                                            kEmissiveVariants, kEmissiveDirectories, nullptr,
                                            kEmissiveOwners,   gEmissivePipelineSets};
const MaterialKindDescription kNormalMapKind{kMaterialNormalMap, "normal_map",          true,
                                             kNormalMapVariants, kNormalMapDirectories, nullptr,
                                             kNormalMapOwners,   gNormalMapPipelineSets};

// Resets the record to its defaults and does nothing else: shaders, table cells and recorded
// texture counts stay as they are.
void MaterialPipelineSetClear(MaterialPipelineSet& set) {
    set = MaterialPipelineSet{};
}
void EmissivePipelineSetsClear() {
    for (MaterialPipelineSet& s : gEmissivePipelineSets)
        MaterialPipelineSetClear(s);
}
void SmoothPipelineSetsClear() {
    for (MaterialPipelineSet& s : gSmoothPipelineSets)
        MaterialPipelineSetClear(s);
}
void NormalMapPipelineSetsClear() {
    for (MaterialPipelineSet& s : gNormalMapPipelineSets)
        MaterialPipelineSetClear(s);
}

// Has to run before the smooth and normal-map loads, because loading this kind empties
// gPixelTextureCounts. Run later, it would wipe the counts those kinds had recorded, and
// MaterialPixelTextureCount would answer 0 for their shaders.
void EmissivePipelinesLoad() {
    MaterialKindPipelinesLoad(kEmissiveKind);
}
void SmoothPipelinesLoad() {
    MaterialKindPipelinesLoad(kSmoothKind);
}
void NormalMapPipelinesLoad() {
    MaterialKindPipelinesLoad(kNormalMapKind);
}
