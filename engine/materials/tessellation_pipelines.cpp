// The tessellated material kinds' permutation loaders: the smooth and normal-map kinds load their
// vertex, hull and domain stages once (variant 0) and pair them with every variant's untessellated
// pixel stages; the displacement kind adds hull stages and three domain families of its own, in a
// normal and a flat-plane form. Each set of 16 pipelines is numbered by tessellation combination and
// copied into the material pipeline table.
#include "core/helpers.h"
#include "core/shader_pipelines.h"
#include "core/shader_stages.h"
#include "ke2_core.h"
#include "materials/services.h"
#include "materials/tessellation_pipeline_sets.h"

// Builds the pipelines of the tessellated materials at start-up and files them in the material
// pipeline table. Stage slots go into a record first, TessellationComboPipelinesCreate then turns
// them into 16 pipelines per group and scene path, and TessellationPipelineSetCopy writes the
// finished lists to the table. Records share stages instead of loading them again, so the order of
// work matters: variant 0 comes before the variants that borrow from it, and the displacement kind
// reads vertex stages from the normal-map kind's record 0. Pixel stages are taken from the
// untessellated records, which must be filled beforehand.
TessellationPipelineSet gTessellationSmoothPipelineSets[kTessellationSmoothVariants];
TessellationPipelineSet gTessellationNormalMapPipelineSets[kTessellationNormalMapVariants];
// Records 0 to 15 hold the normal form and 16 to 31 the flat-plane form of the same variants.
TessellationPipelineSet gTessellationDisplacementPipelineSets[2 * kTessellationDisplacementVariants];

TessellationPipelineSet& TessellationPipelineSetClear(TessellationPipelineSet& set) {
    set = TessellationPipelineSet{};
    return set;
}
void TessellationSmoothPipelineSetsClear() {
    for (TessellationPipelineSet& s : gTessellationSmoothPipelineSets)
        TessellationPipelineSetClear(s);
}
void TessellationNormalMapPipelineSetsClear() {
    for (TessellationPipelineSet& s : gTessellationNormalMapPipelineSets)
        TessellationPipelineSetClear(s);
}
void TessellationDisplacementPipelineSetsClear() {
    for (TessellationPipelineSet& s : gTessellationDisplacementPipelineSets)
        TessellationPipelineSetClear(s);
}

// Returns the start of a 20-slot list that is indexed directly by combination, so callers use
// entries 1 to 16. The path is not checked and has to be within 0 to 6.
int32_t* TessellationGroupPipelines(TessellationPipelineSet& set, int group, int path) {
    TessellationPipelineSet::Half& half = set.halves[group < kGroupClipPlane ? kHalfPlain : kHalfClipPlane];
    const bool fog = group == kGroupFog || group == kGroupFogClipPlane;
    return fog ? half.fogPipelines[path] : half.pipelines[path];
}
const int32_t* TessellationGroupPipelines(const TessellationPipelineSet& set, int group, int path) {
    // Casting const away is only a way to reuse the lookup above; it writes nothing, and the
    // result is const again.
    return TessellationGroupPipelines(const_cast<TessellationPipelineSet&>(set), group, path);
}

TessellationStages TessellationStagesMake(const int* vertexShaders, const int* hullShaders,
                                          int domainShader) {
    TessellationStages s{};
    for (int v = 0; v < kTessellationVertexShaders; ++v)
        s.vertexShaders[v] = vertexShaders[v];
    for (int h = 0; h < kTessellationHullShaders; ++h)
        s.hullShaders[h] = hullShaders[h];
    s.domainShader = domainShader;
    return s;
}

// Works only for a half whose own vertex, hull and domain slots were filled. Records that borrow
// stages keep zeros in those slots and need TessellationStagesMake with the lender's arrays.
TessellationStages TessellationStagesOf(const TessellationPipelineSet::Half& half, int path) {
    return TessellationStagesMake(half.vertexShaders[path], half.hullShaders[path], half.domainShader[path]);
}

// The running number gives 1 + 8 v + h: v = 1 with h = 3 lands in slot 12, and the last pair in
// slot 16. The list therefore needs at least 17 entries. A stage slot of 0 is passed on like any
// other.
void TessellationComboPipelinesCreate(const TessellationStages& stages, int pixelShader, int32_t* pipelines) {
    int combo = kTessellationComboFirst;
    for (int v = 0; v < kTessellationVertexShaders; ++v)
        for (int h = 0; h < kTessellationHullShaders; ++h)
            pipelines[combo++] = ShaderPipelineCreate(stages.vertexShaders[v], stages.hullShaders[h],
                                                      stages.domainShader, 0, pixelShader, 0);
}

namespace {

// Only the displacement kind's domain stages are loaded with this list; the smooth and normal-map
// kinds pass null instead.
constexpr int kDomainMaterialSizes[] = {720, 0};

// Builds stage file names for one directory. The scene path is put into the directory once, in the
// constructor. Each call then rewrites the same file buffer, so a returned name is good only until
// the next call and while the object lives.
struct StageFiles {
    char directory[ke2::kMessageBufferSize];
    char file[ke2::kMessageBufferSize];

    StageFiles(const char* directoryFormat, int path) { StringFormat(directory, directoryFormat, path); }
    const char* operator()(const char* stem) {
        StringFormat(file, "%s%s.hlslo", directory, stem);
        return file;
    }
};

// hs_1 .. hs_8 in order; each slot stored as soon as it is known, a 0 like any other.
void HullShadersLoad(StageFiles& files, int32_t* hullShaders) {
    char stem[8];
    for (int h = 0; h < kTessellationHullShaders; ++h) {
        StringFormat(stem, "hs_%d", h + 1);
        hullShaders[h] = HullShaderLoad(files(stem));
    }
}

} // namespace

// Fills only the list passed in. The loaded stages stay in the half, so the caller can make the
// fog list from them without loading again.
void TessellationShaderStagesLoad(const char* directoryFormat, int path, int pixelShader,
                                  TessellationPipelineSet::Half& half, int32_t* pipelines) {
    StageFiles files(directoryFormat, path);
    half.vertexShaders[path][0] = VertexShaderLoad(files("vs_1"), nullptr, true, false);
    half.vertexShaders[path][1] = VertexShaderLoad(files("vs_2"), nullptr, true, false);
    HullShadersLoad(files, half.hullShaders[path]);
    half.domainShader[path] = DomainShaderLoad(files("ds"), nullptr);
    // Reads the stages back from the half, so all of them must be stored before this line.
    TessellationComboPipelinesCreate(TessellationStagesOf(half, path), pixelShader, pipelines);
}

void TessellationDisplacementStagesLoad(const char* directoryFormat, int path, const int* vertexShaders,
                                        int pixelShader, TessellationPipelineSet::Half& half,
                                        int32_t* pipelines) {
    StageFiles files(directoryFormat, path);
    // The vertex stages are not stored in this half, which is why the pipelines below are made
    // from the given array and not through TessellationStagesOf.
    HullShadersLoad(files, half.hullShaders[path]);
    half.domainShader[path] = DomainShaderLoad(files("ds"), kDomainMaterialSizes);
    TessellationComboPipelinesCreate(
        TessellationStagesMake(vertexShaders, half.hullShaders[path], half.domainShader[path]), pixelShader,
        pipelines);
}

// Neither vertex nor hull slots of the half are written, so they stay 0 in a record filled this
// way.
void TessellationDomainShaderLoad(const char* directoryFormat, int path, const int* vertexShaders,
                                  const int* hullShaders, int pixelShader,
                                  TessellationPipelineSet::Half& half, int32_t* pipelines) {
    StageFiles files(directoryFormat, path);
    half.domainShader[path] = DomainShaderLoad(files("ds"), kDomainMaterialSizes);
    TessellationComboPipelinesCreate(
        TessellationStagesMake(vertexShaders, hullShaders, half.domainShader[path]), pixelShader, pipelines);
}

void TessellationPipelineSetCopy(const TessellationPipelineSet& set, int kind, int variant) {
    for (int g = 0; g < kPipelineGroups; ++g)
        for (int n = kScenePathFirst; n <= kScenePathLast; ++n) {
            const int32_t* pipelines = TessellationGroupPipelines(set, g, n);
            // Copies 4 groups x 6 paths x 16 combinations, 384 cells per record; path 0 and
            // combination slots 0 and 17 to 19 are left as they were. The table must already be
            // allocated, since the pointer is used without a check.
            for (int c = kTessellationComboFirst; c <= kTessellationComboLast; ++c)
                gMaterialPipelineTable[kind][variant][g][n][c] = pipelines[c];
        }
}

// --- The smooth and normal-map kinds

namespace {

// The untessellated pixel stage of a group at a scene path.
int PixelShaderOf(const MaterialPipelineSet& s, int group, int path) {
    // Indexed by group, so the order here has to follow the group numbers: plain, fog, clip plane,
    // fog with clip plane.
    const int32_t* ps[kPipelineGroups] = {s.plainPixelShader, s.fogPixelShader, s.clipPixelShader,
                                          s.fogClipPixelShader};
    return ps[group][path];
}

// Variant 0 loads the stages of both halves at every path; every other variant pairs them with its
// own pixel stages.
void TessellationKindPipelinesLoad(MaterialKind kind, const char* directory, int variants,
                                   TessellationPipelineSet* sets, const MaterialPipelineSet* untessellated) {
    char plainFormat[ke2::kMessageBufferSize], clipFormat[ke2::kMessageBufferSize];
    // The doubled percent sign survives this first formatting as a plain %d, which StageFiles
    // later replaces with the scene path. For path 2 the directory ends in path_2\base\.
    StringFormat(plainFormat, "_res\\default\\Precompiled\\BASE\\%s\\path_%%d\\base\\", directory);
    StringFormat(clipFormat, "_res\\default\\Precompiled\\BASE\\%s\\path_%%d\\base\\clip_plane\\", directory);
    TessellationPipelineSet& first = sets[0];
    for (int n = kScenePathFirst; n <= kScenePathLast; ++n) {
        TessellationPipelineSet::Half& plain = first.halves[kHalfPlain];
        TessellationPipelineSet::Half& clip = first.halves[kHalfClipPlane];
        TessellationShaderStagesLoad(plainFormat, n, PixelShaderOf(untessellated[0], kGroupPlain, n), plain,
                                     plain.pipelines[n]);
        // Fog differs from plain in its pixel stage alone, so it reuses the stages the call above
        // has just stored in the half.
        TessellationComboPipelinesCreate(TessellationStagesOf(plain, n),
                                         PixelShaderOf(untessellated[0], kGroupFog, n),
                                         plain.fogPipelines[n]);
        TessellationShaderStagesLoad(clipFormat, n, PixelShaderOf(untessellated[0], kGroupClipPlane, n), clip,
                                     clip.pipelines[n]);
        TessellationComboPipelinesCreate(TessellationStagesOf(clip, n),
                                         PixelShaderOf(untessellated[0], kGroupFogClipPlane, n),
                                         clip.fogPipelines[n]);
    }
    // Stages come from variant 0's halves and only the pixel stage is the variant's own. The stage
    // slots of these records stay 0; just their pipeline lists are filled.
    for (int v = 1; v < variants; ++v)
        for (int n = kScenePathFirst; n <= kScenePathLast; ++n)
            for (int g = 0; g < kPipelineGroups; ++g) {
                const auto& half = first.halves[g < kGroupClipPlane ? kHalfPlain : kHalfClipPlane];
                TessellationComboPipelinesCreate(TessellationStagesOf(half, n),
                                                 PixelShaderOf(untessellated[v], g, n),
                                                 TessellationGroupPipelines(sets[v], g, n));
            }
    // Runs after every list is complete, because the table receives copies of the indices and
    // would not see later changes to the records.
    for (int v = 0; v < variants; ++v)
        TessellationPipelineSetCopy(sets[v], kind, v);
}

} // namespace

void TessellationSmoothPipelinesLoad() {
    TessellationKindPipelinesLoad(kMaterialTessellationSmooth, "tessellation_smooth",
                                  kTessellationSmoothVariants, gTessellationSmoothPipelineSets,
                                  gSmoothPipelineSets);
}

// Has to run before TessellationDisplacementPipelinesLoad, which takes its vertex stages from this
// kind's record 0.
void TessellationNormalMapPipelinesLoad() {
    TessellationKindPipelinesLoad(kMaterialTessellationNormalMap, "tessellation_normal_map",
                                  kTessellationNormalMapVariants, gTessellationNormalMapPipelineSets,
                                  gNormalMapPipelineSets);
}

// --- The displacement kind

namespace {

// The first variant of each domain family loads the family's domain stages; the others use them.
constexpr int kDisplacementFamilyOwners[kTessellationDisplacementVariants] = {0, 0, 0, 0, 0,  0,  6,  0,
                                                                              6, 0, 6, 0, 12, 12, 12, 6};
// Filled only at the owners 0, 6 and 12 and null elsewhere, so an entry may be read only when a
// variant owns its family. A new owner needs a directory here. Each owner's number is no higher
// than that of its users, so ascending order loads it first.
constexpr const char* kDisplacementFamilyDirectories[kTessellationDisplacementVariants] = {
    "base",  nullptr, nullptr, nullptr, nullptr, nullptr, "base_AB",
    nullptr, nullptr, nullptr, nullptr, nullptr, "AB_map"};

// The four stage-loading steps of (variant, path): normal plain, normal clip plane, flat-plane plain,
// flat-plane clip plane. Each half's fog list then takes the same stages with the fog pixel stage.
// Stages are read from the records when used: record 0's hull stages and a family's domain stages of
// the path exist before a later variant needs them.
void DisplacementPathLoad(int v, int n) {
    const int owner = kDisplacementFamilyOwners[v];
    const MaterialPipelineSet& pixel = gNormalMapPipelineSets[v];
    const TessellationPipelineSet& vertexSource = gTessellationNormalMapPipelineSets[0];
    // Both forms and all variants share these hull stages. The plain and clip-plane halves each
    // have their own eight.
    const TessellationPipelineSet& hullSource = gTessellationDisplacementPipelineSets[0];
    for (int form = 0; form < 2; ++form) {
        TessellationPipelineSet& record =
            gTessellationDisplacementPipelineSets[v + form * kFlatPlaneRecordOffset];
        // The domain stages come from the owner's record of the same form. Variant 8 belongs to
        // family 6, so it reads record 6 for the normal form and record 22 for the flat plane.
        const TessellationPipelineSet& family =
            gTessellationDisplacementPipelineSets[owner + form * kFlatPlaneRecordOffset];
        for (int h = kHalfPlain; h <= kHalfClipPlane; ++h) {
            const int plainGroup = h == kHalfPlain ? kGroupPlain : kGroupClipPlane;
            const int fogGroup = h == kHalfPlain ? kGroupFog : kGroupFogClipPlane;
            const int* vertexShaders = vertexSource.halves[h].vertexShaders[n];
            // A pointer into record 0, not a copy. When v is 0 in the normal form, the load below
            // fills this very array, so the pointer shows the new stages afterwards.
            const int* hullShaders = hullSource.halves[h].hullShaders[n];
            TessellationPipelineSet::Half& half = record.halves[h];
            const int plainPixelShader = PixelShaderOf(pixel, plainGroup, n);
            if (v == owner) {
                char format[ke2::kMessageBufferSize];
                // Variant 6, clip-plane half, flat-plane form gives
                // path_%d\base_AB\clip_plane\flat_plane\, with %d still open for the scene path.
                StringFormat(
                    format, "_res\\default\\Precompiled\\BASE\\tessellation_displacement\\path_%%d\\%s\\%s%s",
                    kDisplacementFamilyDirectories[v], h == kHalfClipPlane ? "clip_plane\\" : "",
                    form == 1 ? "flat_plane\\" : "");
                // The one case that loads hull stages. Form 0 runs before form 1, so they are
                // ready when the flat-plane form of variant 0 borrows them.
                if (v == 0 && form == 0)
                    TessellationDisplacementStagesLoad(format, n, vertexShaders, plainPixelShader, half,
                                                       half.pipelines[n]);
                else
                    TessellationDomainShaderLoad(format, n, vertexShaders, hullShaders, plainPixelShader,
                                                 half, half.pipelines[n]);
            }
            // Must stay below the loading branch: for an owner, family and record are the same,
            // and its domain slot is filled only there.
            const TessellationStages s =
                TessellationStagesMake(vertexShaders, hullShaders, family.halves[h].domainShader[n]);
            // An owner's plain list was already made by its loading call; making it again would
            // register a second set of 16 pipelines.
            if (v != owner) TessellationComboPipelinesCreate(s, plainPixelShader, half.pipelines[n]);
            TessellationComboPipelinesCreate(s, PixelShaderOf(pixel, fogGroup, n), half.fogPipelines[n]);
        }
    }
}

} // namespace

// Variants must run in ascending order, since later ones use the hull stages of record 0 and the
// domain stages of their family's owner.
void TessellationDisplacementPipelinesLoad() {
    for (int v = 0; v < kTessellationDisplacementVariants; ++v) {
        for (int n = kScenePathFirst; n <= kScenePathLast; ++n)
            DisplacementPathLoad(v, n);
        TessellationPipelineSetCopy(gTessellationDisplacementPipelineSets[v],
                                    kMaterialTessellationDisplacement, v);
        // Variant 5 in its flat-plane form is copied from record 21 to table variant 25, the
        // number the mesh gets when the flat plane is chosen.
        TessellationPipelineSetCopy(gTessellationDisplacementPipelineSets[v + kFlatPlaneRecordOffset],
                                    kMaterialTessellationDisplacement, v + kFlatPlaneVariantOffset);
    }
}
