// The material texture updates: each empties a live mesh's texture lists and lists its textures in
// the order the material's shaders sample them (a null texture taking its default), stores the
// texture scales in the material block, and lists the cube map or planar target of the reflective,
// glass and planar materials. The displacement updates add to the displacement list only.
#include "effects/reflection_targets.h"
#include "effects/services.h"
#include "ke2_material_textures.h"
#include "ke2_maths.h"
#include "mesh/mesh_record.h"
#include "render/texture_lists.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Each argument carries one of these kinds instead of a default texture pointer, so the pointer is
// read from gDefaultTextures at the time of the update and a table entry can be written as a
// constant pair.
enum DefaultKind { kDiffuse, kSpecular, kWhite, kFresnel, kBlack, kNormal, kNormalA, kNormalB, kGrey };

// Maps a kind to the matching member of gDefaultTextures, read afresh on each call, so a default
// replaced there is picked up by the next update but not by lists already filled. A new kind needs
// its own case here, or it falls through to the null return.
TEXTURE2D* DefaultOf(DefaultKind kind) {
    const DefaultTextures& d = gDefaultTextures;
    switch (kind) {
    case kDiffuse:
        return d.diffuse;
    case kSpecular:
        return d.specular;
    case kWhite:
        return d.white;
    case kFresnel:
        return d.fresnel;
    case kBlack:
        return d.black;
    case kNormal:
        return d.normal;
    case kNormalA:
        return d.normalA;
    case kNormalB:
        return d.normalB;
    case kGrey:
        return d.grey;
    }
    // Reached only by a value outside the enumerators, since each one returns from the switch.
    return nullptr;
}

// One entry of a texture list. A null texture is allowed and means the fallback is listed in its
// place; the entry is never dropped, because that would shift the textures after it to the wrong
// position.
struct TextureArgument {
    TEXTURE2D* texture;
    DefaultKind fallback;
};
// A null scale means the stored pair is kept as it is. The slot is not range-checked when the pair
// is written, so callers must stay within the four pairs.
struct ScaleArgument {
    D3DXVECTOR2* scale;
    int slot; // 1 to 4: the material block's four scale pairs from offset 128
};
enum Extra { kNone, kCube, kPlanar };

// Gives the texture pointer as the integer handle the append functions take, with the default
// already put in for null.
intptr_t HandleOf(const TextureArgument& t) {
    return reinterpret_cast<intptr_t>(t.texture ? t.texture : DefaultOf(t.fallback));
}

// Writes one pair by byte position: a pair is two floats, 8 bytes, so slot 1 lands at the start of
// textureTiling, slot 2 at 8, slot 3 at 16 and slot 4 at 24 bytes past it. The source is copied
// without a null test; Update filters null scales out before calling.
void ScaleStore(MaterialConstantsBlock& block, const ScaleArgument& s) {
    auto* bytes = reinterpret_cast<uint8_t*>(&block) + offsetof(MaterialConstantsBlock, textureTiling);
    std::memcpy(bytes + 8 * (s.slot - 1), s.scale, sizeof(D3DXVECTOR2));
}

// Shared body of the updates that replace a material's textures. The order of the textures list
// becomes the order in the mesh's list, so it must match the shader, while the order of the scales
// does not matter because each names its slot. With subParts set, the clear and the appends are
// asked to cover the sub-parts too. The offset is used only for kCube with a live environment map.
void Update(MD5MESH* mesh, std::initializer_list<TextureArgument> textures,
            std::initializer_list<ScaleArgument> scales, bool subParts, Extra extra = kNone,
            const D3DXVECTOR3* offset = nullptr) {
    // An id with no live record leaves everything untouched, and the lookups below rely on this
    // test having passed.
    if (!MeshGet(mesh)) return;
    // Clearing comes before the appends so that a repeated update replaces the textures; otherwise
    // the new ones would land behind the old and be sampled at the wrong positions.
    MeshTextureListsClear(MeshSlot(mesh), subParts);
    for (const TextureArgument& t : textures)
        MeshTexture2DAppend(mesh, HandleOf(t), subParts);
    // The scales and the reflection fields are reached through the record directly, unlike the
    // textures, which go through the append functions.
    MeshRecord* m = MeshGet(mesh);
    for (const ScaleArgument& s : scales) {
        // A caller can change textures and keep the current tiling by passing null; the sub-parts
        // then keep theirs as well.
        if (!s.scale) continue;
        ScaleStore(m->materialConstants, s);
        // The sub-parts take the same pairs directly.
        if (m->isSubPart || !subParts) continue;
        // partCount includes the mesh itself, hence the minus one, and the list size caps the
        // result. With partCount 4 and 5 listed sub-parts, min(5, 3) gives 3. With partCount 0 the
        // inner max turns -1 into 0; cast unclamped, -1 would become a huge size_t and every
        // listed sub-part would be visited.
        const size_t parts = std::min(m->subParts.size(), size_t(std::max(m->partCount - 1, 0)));
        // A listed sub-part whose record is no longer live is passed over, and the rest still
        // receive the pair.
        for (size_t k = 0; k < parts; ++k)
            if (MeshRecord* p = MeshGet(m->subParts[k])) ScaleStore(p->materialConstants, s);
    }
    // The reflection source is added after the ordinary textures, through append functions of its
    // own, so it takes no place among the positions of the textures argument.
    if (extra == kCube) {
        // Zero means the mesh has no environment map of its own to capture, so the fixed cube
        // texture stored on the record is listed instead. In that case the offset is ignored and
        // no capture centre is set.
        if (m->cubicEnvironmentMap == 0) {
            MeshTextureCubeAppend(mesh, m->materialTextureCube, subParts);
        } else {
            // The live map is listed even for a sub-part that shares its parent's; only the move
            // of the capture centre is held back for it.
            MeshCubicEnvironmentMapAppend(mesh, m->cubicEnvironmentMap, subParts);
            // A map has one capture centre, so the first instance alone decides it, however many
            // instances the mesh draws.
            const MeshInstanceState& i = m->instances[0];
            const D3DXVECTOR3 none(0, 0, 0);
            // The centre comes from the instance's location and orientation as they stand during
            // this call, with a null offset treated as zero. This function does not follow the
            // mesh if it moves afterwards.
            const D3DXVECTOR3 point =
                iVectorLocationOffset(&i.location, &i.orientation, offset ? offset : &none);
            // A sub-part that shares its parent's map leaves the parent's capture centre alone.
            if (!(m->isSubPart && m->sharesParentCubeMap))
                CubicEnvironmentMapLocationSet(m->cubicEnvironmentMap, &point);
        }
    } else if (extra == kPlanar) {
        // The planar materials list the mesh's own mirror target, and need no centre or offset.
        MeshRenderTexture2DAppend(mesh, m->planarMirrorTarget, subParts);
    }
}

// Adds without clearing, so the textures go behind whatever the displacement list already holds,
// and calling it twice in a row lists them twice. It stores no scales: displacement has no tiling
// argument of its own here.
void DisplacementUpdate(MD5MESH* mesh, std::initializer_list<TextureArgument> textures, bool subParts) {
    for (const TextureArgument& t : textures)
        MeshDisplacementTextureAppend(mesh, HandleOf(t), subParts);
}

} // namespace

// The simplest lit layout: diffuse at position 0, specular at 1, and one scale in slot 1. The
// other smooth updates extend this pattern.
void iMeshShaderSmoothTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                    D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}}, {{scale, 1}}, subParts);
}

// The reflection texture is an ordinary third entry with white as its default; the cube map is
// separate and comes from the mesh record. The offset shifts the point the live cube map is
// captured from.
void iMeshShaderSmoothReflRefrTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                            TEXTURE2D* reflection, D3DXVECTOR2* scale, D3DXVECTOR3* offset,
                                            bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}, {reflection, kWhite}}, {{scale, 1}}, subParts,
           kCube, offset);
}

// Fresnel follows reflection at position 3 although the scale stands between them in the
// parameters; the list order, not the parameter order, is what counts.
void iMeshShaderSmoothGlassHollowTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                               TEXTURE2D* reflection, D3DXVECTOR2* scale, TEXTURE2D* fresnel,
                                               D3DXVECTOR3* offset, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}, {reflection, kWhite}, {fresnel, kFresnel}},
           {{scale, 1}}, subParts, kCube, offset);
}

// Produces the same lists, defaults and scale as the hollow glass update, so a change to the
// texture layout of one should be checked against the other.
void iMeshShaderSmoothGlassSolidTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                              TEXTURE2D* reflection, D3DXVECTOR2* scale, TEXTURE2D* fresnel,
                                              D3DXVECTOR3* offset, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}, {reflection, kWhite}, {fresnel, kFresnel}},
           {{scale, 1}}, subParts, kCube, offset);
}

// Same three textures as the reflective smooth update, but the reflection source is the mesh's
// planar target, so there is no offset to pass.
void iMeshShaderSmoothPlanarMirrorTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                                TEXTURE2D* reflection, D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}, {reflection, kWhite}}, {{scale, 1}}, subParts,
           kPlanar);
}

// Two-layer materials list all of layer A, then all of layer B, so diffuseB is at position 2 here.
// The layers tile independently through slots 1 and 2, and either scale may be null on its own.
void iMeshShaderSmoothABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* specularA,
                                      D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                      D3DXVECTOR2* scaleB, bool subParts) {
    Update(mesh, {{diffuseA, kDiffuse}, {specularA, kSpecular}, {diffuseB, kDiffuse}, {specularB, kSpecular}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

void iMeshShaderSmoothSubSurfaceTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* specular,
                                              TEXTURE2D* thickness, D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {specular, kSpecular}, {thickness, kWhite}}, {{scale, 1}}, subParts);
}

// Thickness is part of each layer, so layer B starts at position 3 instead of 2.
void iMeshShaderSmoothSubSurfaceABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* specularA,
                                                TEXTURE2D* thicknessA, D3DXVECTOR2* scaleA,
                                                TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                                TEXTURE2D* thicknessB, D3DXVECTOR2* scaleB, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {specularA, kSpecular},
            {thicknessA, kWhite},
            {diffuseB, kDiffuse},
            {specularB, kSpecular},
            {thicknessB, kWhite}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// The blend map goes last, after both layers, and defaults to black. It has no scale argument;
// only the two layer pairs are stored.
void iMeshShaderSmoothABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* specularA,
                                              D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                              D3DXVECTOR2* scaleB, TEXTURE2D* blendMap, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {specularA, kSpecular},
            {diffuseB, kDiffuse},
            {specularB, kSpecular},
            {blendMap, kBlack}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// With three textures per layer, the blend map moves to position 6.
void iMeshShaderSmoothSubSurfaceABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                        TEXTURE2D* specularA, TEXTURE2D* thicknessA,
                                                        D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                        TEXTURE2D* specularB, TEXTURE2D* thicknessB,
                                                        D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                        bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {specularA, kSpecular},
            {thicknessA, kWhite},
            {diffuseB, kDiffuse},
            {specularB, kSpecular},
            {thicknessB, kWhite},
            {blendMap, kBlack}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// Each layer has its own reflection texture, but the mesh still gets a single cube map entry and a
// single capture centre.
void iMeshShaderSmoothReflRefrABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* specularA,
                                              TEXTURE2D* reflectionA, D3DXVECTOR2* scaleA,
                                              TEXTURE2D* diffuseB, TEXTURE2D* specularB,
                                              TEXTURE2D* reflectionB, D3DXVECTOR2* scaleB,
                                              D3DXVECTOR3* offset, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {specularA, kSpecular},
            {reflectionA, kWhite},
            {diffuseB, kDiffuse},
            {specularB, kSpecular},
            {reflectionB, kWhite}},
           {{scaleA, 1}, {scaleB, 2}}, subParts, kCube, offset);
}

// Emissive materials list no specular, so a lone diffuse is the whole list.
void iMeshShaderEmissiveTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}}, {{scale, 1}}, subParts);
}

void iMeshShaderEmissiveABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, D3DXVECTOR2* scaleA,
                                        TEXTURE2D* diffuseB, D3DXVECTOR2* scaleB, bool subParts) {
    Update(mesh, {{diffuseA, kDiffuse}, {diffuseB, kDiffuse}}, {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// With one texture per layer the blend map sits at position 2.
void iMeshShaderEmissiveABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, D3DXVECTOR2* scaleA,
                                                TEXTURE2D* diffuseB, D3DXVECTOR2* scaleB, TEXTURE2D* blendMap,
                                                bool subParts) {
    Update(mesh, {{diffuseA, kDiffuse}, {diffuseB, kDiffuse}, {blendMap, kBlack}}, {{scaleA, 1}, {scaleB, 2}},
           subParts);
}

// The alpha maps tile separately from the diffuse maps. Slots 1 and 2 keep their usual meaning of
// layer A and B diffuse, and the alpha scales take 3 and 4: alphaScaleA goes to byte offset 144 of
// the block and alphaScaleB to 152.
void iMeshShaderEmissiveABSecondaryAlphaMapTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA,
                                                         D3DXVECTOR2* scaleA, TEXTURE2D* alphaMapA,
                                                         D3DXVECTOR2* alphaScaleA, TEXTURE2D* diffuseB,
                                                         D3DXVECTOR2* scaleB, TEXTURE2D* alphaMapB,
                                                         D3DXVECTOR2* alphaScaleB, bool subParts) {
    Update(mesh, {{diffuseA, kDiffuse}, {alphaMapA, kWhite}, {diffuseB, kDiffuse}, {alphaMapB, kWhite}},
           {{scaleA, 1}, {alphaScaleA, 3}, {scaleB, 2}, {alphaScaleB, 4}}, subParts);
}

// The mask has no scale argument, and a null mask becomes white.
void iMeshShaderEmissiveAlphaMaskTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* alphaMask,
                                               D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {alphaMask, kWhite}}, {{scale, 1}}, subParts);
}

// The normal map goes between diffuse and specular, which puts specular at position 2 in the
// normal-map layouts, not 1 as in the smooth ones.
void iMeshShaderNormalMapTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                       TEXTURE2D* specular, D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {normal, kNormal}, {specular, kSpecular}}, {{scale, 1}}, subParts);
}

void iMeshShaderNormalMapReflRefrTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                               TEXTURE2D* specular, TEXTURE2D* reflection, D3DXVECTOR2* scale,
                                               D3DXVECTOR3* offset, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {normal, kNormal}, {specular, kSpecular}, {reflection, kWhite}},
           {{scale, 1}}, subParts, kCube, offset);
}

// Five textures, with fresnel last at position 4. The solid form below builds an identical list.
void iMeshShaderNormalMapGlassHollowTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                  TEXTURE2D* specular, TEXTURE2D* reflection,
                                                  D3DXVECTOR2* scale, TEXTURE2D* fresnel, D3DXVECTOR3* offset,
                                                  bool subParts) {
    Update(mesh,
           {{diffuse, kDiffuse},
            {normal, kNormal},
            {specular, kSpecular},
            {reflection, kWhite},
            {fresnel, kFresnel}},
           {{scale, 1}}, subParts, kCube, offset);
}

void iMeshShaderNormalMapGlassSolidTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                 TEXTURE2D* specular, TEXTURE2D* reflection,
                                                 D3DXVECTOR2* scale, TEXTURE2D* fresnel, D3DXVECTOR3* offset,
                                                 bool subParts) {
    Update(mesh,
           {{diffuse, kDiffuse},
            {normal, kNormal},
            {specular, kSpecular},
            {reflection, kWhite},
            {fresnel, kFresnel}},
           {{scale, 1}}, subParts, kCube, offset);
}

void iMeshShaderNormalMapPlanarMirrorTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                   TEXTURE2D* specular, TEXTURE2D* reflection,
                                                   D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {normal, kNormal}, {specular, kSpecular}, {reflection, kWhite}},
           {{scale, 1}}, subParts, kPlanar);
}

// Takes the glass layout with its fresnel texture, but reflects from the planar target in place of
// a cube map.
void iMeshShaderNormalMapPlanarGlassTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                  TEXTURE2D* specular, TEXTURE2D* reflection,
                                                  D3DXVECTOR2* scale, TEXTURE2D* fresnel, bool subParts) {
    Update(mesh,
           {{diffuse, kDiffuse},
            {normal, kNormal},
            {specular, kSpecular},
            {reflection, kWhite},
            {fresnel, kFresnel}},
           {{scale, 1}}, subParts, kPlanar);
}

// The two normal maps have separate defaults, kNormalA and kNormalB, so a missing map in one layer
// is not filled with the other layer's default.
void iMeshShaderNormalMapABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA,
                                         TEXTURE2D* specularA, D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                         TEXTURE2D* normalB, TEXTURE2D* specularB, D3DXVECTOR2* scaleB,
                                         bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {normalA, kNormalA},
            {specularA, kSpecular},
            {diffuseB, kDiffuse},
            {normalB, kNormalB},
            {specularB, kSpecular}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// Four textures per layer, so layer B begins at position 4 and the list holds eight.
void iMeshShaderNormalMapSubSurfaceABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA,
                                                   TEXTURE2D* specularA, TEXTURE2D* thicknessA,
                                                   D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB,
                                                   TEXTURE2D* normalB, TEXTURE2D* specularB,
                                                   TEXTURE2D* thicknessB, D3DXVECTOR2* scaleB,
                                                   bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {normalA, kNormalA},
            {specularA, kSpecular},
            {thicknessA, kWhite},
            {diffuseB, kDiffuse},
            {normalB, kNormalB},
            {specularB, kSpecular},
            {thicknessB, kWhite}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

void iMeshShaderNormalMapABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA,
                                                 TEXTURE2D* specularA, D3DXVECTOR2* scaleA,
                                                 TEXTURE2D* diffuseB, TEXTURE2D* normalB,
                                                 TEXTURE2D* specularB, D3DXVECTOR2* scaleB,
                                                 TEXTURE2D* blendMap, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {normalA, kNormalA},
            {specularA, kSpecular},
            {diffuseB, kDiffuse},
            {normalB, kNormalB},
            {specularB, kSpecular},
            {blendMap, kBlack}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// The longest layout: eight layer textures and the blend map at position 8.
void iMeshShaderNormalMapSubSurfaceABMapBlendTextureUpdate(
    MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA, TEXTURE2D* specularA, TEXTURE2D* thicknessA,
    D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* normalB, TEXTURE2D* specularB, TEXTURE2D* thicknessB,
    D3DXVECTOR2* scaleB, TEXTURE2D* blendMap, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {normalA, kNormalA},
            {specularA, kSpecular},
            {thicknessA, kWhite},
            {diffuseB, kDiffuse},
            {normalB, kNormalB},
            {specularB, kSpecular},
            {thicknessB, kWhite},
            {blendMap, kBlack}},
           {{scaleA, 1}, {scaleB, 2}}, subParts);
}

// Both layers use the plain kNormal default here, not the kNormalA and kNormalB pair of the other
// two-layer normal-map updates. One cube map entry serves both layers.
void iMeshShaderNormalMapReflRefrABTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuseA, TEXTURE2D* normalA,
                                                 TEXTURE2D* specularA, TEXTURE2D* reflectionA,
                                                 D3DXVECTOR2* scaleA, TEXTURE2D* diffuseB, TEXTURE2D* normalB,
                                                 TEXTURE2D* specularB, TEXTURE2D* reflectionB,
                                                 D3DXVECTOR2* scaleB, D3DXVECTOR3* offset, bool subParts) {
    Update(mesh,
           {{diffuseA, kDiffuse},
            {normalA, kNormal},
            {specularA, kSpecular},
            {reflectionA, kWhite},
            {diffuseB, kDiffuse},
            {normalB, kNormal},
            {specularB, kSpecular},
            {reflectionB, kWhite}},
           {{scaleA, 1}, {scaleB, 2}}, subParts, kCube, offset);
}

void iMeshShaderNormalMapAlphaMaskTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                TEXTURE2D* specular, TEXTURE2D* alphaMask, D3DXVECTOR2* scale,
                                                bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {normal, kNormal}, {specular, kSpecular}, {alphaMask, kWhite}},
           {{scale, 1}}, subParts);
}

// Has the same shape as the alpha mask update, with thickness in the last position; both default
// that texture to white.
void iMeshShaderNormalMapSubSurfaceTextureUpdate(MD5MESH* mesh, TEXTURE2D* diffuse, TEXTURE2D* normal,
                                                 TEXTURE2D* specular, TEXTURE2D* thickness,
                                                 D3DXVECTOR2* scale, bool subParts) {
    Update(mesh, {{diffuse, kDiffuse}, {normal, kNormal}, {specular, kSpecular}, {thickness, kWhite}},
           {{scale, 1}}, subParts);
}

// Leaves the textures and scales set by the material's main update as they are; a null
// displacement map is listed as grey.
void iMeshShaderTessellationDisplacementTextureUpdate(MD5MESH* mesh, TEXTURE2D* displacement, bool subParts) {
    DisplacementUpdate(mesh, {{displacement, kGrey}}, subParts);
}

void iMeshShaderTessellationDisplacementABTextureUpdate(MD5MESH* mesh, TEXTURE2D* displacementA,
                                                        TEXTURE2D* displacementB, bool subParts) {
    DisplacementUpdate(mesh, {{displacementA, kGrey}, {displacementB, kGrey}}, subParts);
}

// The blend map is listed here as well as in the main update's list, because the displacement list
// is separate. Both use black as the default, so a missing map is treated alike in the two.
void iMeshShaderTessellationDisplacementABMapBlendTextureUpdate(MD5MESH* mesh, TEXTURE2D* displacementA,
                                                                TEXTURE2D* displacementB, TEXTURE2D* blendMap,
                                                                bool subParts) {
    DisplacementUpdate(mesh, {{displacementA, kGrey}, {displacementB, kGrey}, {blendMap, kBlack}}, subParts);
}
