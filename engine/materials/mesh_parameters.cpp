// The material parameter setters: values clamped as each allows, stored into the mesh's material
// constants, fog or tessellation fields, and repeated (already clamped) on a main mesh's sub-parts.
#include "materials/mesh_parameters.h"

#include <cstring>

#include "d3dx/d3dx_math.h"
#include "ke2_materials.h"
#include "ke2_maths.h"
#include "mesh/mesh_record.h"

namespace {

// NaN compares false both ways and passes unchanged.
float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
// Only the lower end is limited: -0.5 becomes 0, while 3.5 stays 3.5. A NaN passes through here
// too.
float NotNegative(float v) {
    return v < 0.0f ? 0.0f : v;
}
// Lifts anything below 1 to 1, so 0.25 becomes 1 and 8 stays 8.
float AtLeastOne(float v) {
    return v < 1.0f ? 1.0f : v;
}

// The setter rule: a live mesh, then each of its first part count - 1 sub-parts when asked (a sub-part
// never passes the call on).
template <class Store> void ParameterSet(MD5MESH* mesh, bool subParts, Store store) {
    // A handle that resolves to no live mesh ends the call silently, so the setters below need no
    // check of their own.
    MeshRecord* m = MeshGet(mesh);
    if (!m) return;
    store(*m);
    if (m->isSubPart || !subParts) return;
    // The loop runs over a copy of the list, and each index is looked up afresh, so a part that is
    // no longer live is skipped. Parts get the store directly, not through this function, which
    // keeps the repeat one level deep.
    const std::vector<int> parts = m->subParts;
    for (int part : parts)
        if (MeshRecord* p = MeshGet(part)) store(*p);
}

MaterialConstantsBlock& Block(MeshRecord& m) {
    return m.materialConstants;
}
// The offset counts bytes, not floats: 228 is the 57th float after the start of the block. Nothing
// checks it, so it must be a multiple of 4 inside the block.
float* BlockFloat(MeshRecord& m, int offset) {
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&m.materialConstants) + offset);
}
// Writes count consecutive floats, so the fields at that offset must lie next to each other in the
// same order as the values. A change to the layout of the constants block has to be matched in the
// offsets passed here.
void CopyVector(MeshRecord& m, int offset, const float* v, int count) {
    std::memcpy(BlockFloat(m, offset), v, sizeof(float) * size_t(count));
}

} // namespace

int TessellationComboOf(int mode, bool s1, bool s2, bool s3) {
    if (mode < 0) mode = 0;
    if (mode > 2) mode = 2;
    // Modes 0 and 1 share the first eight numbers. What tells them apart is the pair of mode flags
    // that iMeshTessellationModeSet stores beside the combination.
    const int base = mode == 2 ? 9 : 1;
    // none, s1, s2, s3, s1+s2, s1+s3, s2+s3, all three
    const int index[8] = {0, 1, 2, 4, 3, 5, 6, 7}; // by s1 + 2 s2 + 4 s3
    // With s1 and s2 on, the sum is 3 and the table gives 4, so the result is 5 for mode 0 or 1
    // and 13 for mode 2. With s3 alone the sum is 4, the table gives 3, and the results are 4 and
    // 12.
    return base + index[int(s1) + 2 * int(s2) + 4 * int(s3)];
}

void iMeshMaterialDiffuseSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts) {
    if (!color) return;
    // Copied before the first store, so every part gets the same colour even if the pointer leads
    // into a mesh's own constants.
    const D3DXVECTOR4 c = *color;
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).diffuse = c; });
}

void iMeshSpecularShadowOcclusionSet(MD5MESH* mesh, float amount, bool subParts) {
    const float v = Clamp01(amount);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).specularShadowOcclusion = v; });
}

// Stored as given, without the clamp that the occlusion amount gets.
void iMeshShadowFresnelFadeSet(MD5MESH* mesh, float fade, bool subParts) {
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).shadowFresnelFade = fade; });
}

void iMeshFresnelEdgeSet(MD5MESH* mesh, float bias, float scale, float power, bool subParts) {
    const float v[3] = {bias, scale, power};
    // Fills bytes 228 to 239 of the block with bias, scale and power, in that order.
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { CopyVector(m, 228, v, 3); });
}

void iMeshBumpScaleSet(MD5MESH* mesh, float scale, bool subParts) {
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).bumpScale = scale; });
}

void iMeshTextureRotationSet(MD5MESH* mesh, float angle, bool subParts) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, 0.0f, 0.0f, angle);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    // The inverse of a pure rotation is the rotation by the opposite angle, so the stored matrix
    // turns by -angle about z. D3DX allows the source and destination to be the same matrix, and
    // the null skips the determinant.
    D3DXMatrixInverse(&rotation, nullptr, &rotation);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).textureRotation = rotation; });
}

void iMeshTexturePanSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2, bool subParts) {
    // Both vectors are required: if either is null, neither is stored.
    if (!pan1 || !pan2) return;
    const float v[4] = {pan1->x, pan1->y, pan2->x, pan2->y};
    // Covers bytes 160 to 175 and leaves the third and fourth pans, at 176 to 191, as they were.
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { CopyVector(m, 160, v, 4); });
}

void iMeshTexturePanWithSecondaryAlphaSet(MD5MESH* mesh, D3DXVECTOR2* pan1, D3DXVECTOR2* pan2,
                                          D3DXVECTOR2* pan3, D3DXVECTOR2* pan4, bool subParts) {
    if (!pan1 || !pan2 || !pan3 || !pan4) return;
    const float v[8] = {pan1->x, pan1->y, pan2->x, pan2->y, pan3->x, pan3->y, pan4->x, pan4->y};
    // Writes 32 bytes from 160, so the first two pans share their place with iMeshTexturePanSet
    // and the later call of the two wins.
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { CopyVector(m, 160, v, 8); });
}

void iMeshTextureBlendABSet(MD5MESH* mesh, float blend, bool subParts) {
    const float v = Clamp01(blend);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).textureBlendAB = v; });
}

void iMeshAlphaToleranceSet(MD5MESH* mesh, float tolerance, bool subParts) {
    const float v = Clamp01(tolerance);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).alphaTolerance = v; });
}

void iMeshReflectionAmountSet(MD5MESH* mesh, float amount, bool subParts) {
    const float v = NotNegative(amount);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).reflectionAmount = v; });
}

void iMeshReflRefrColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts) {
    if (!color) return;
    const D3DXVECTOR4 c = *color;
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).reflRefrColor = c; });
}

void iMeshRefractionAmountSet(MD5MESH* mesh, float amount, bool subParts) {
    const float v = NotNegative(amount);
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).refractionAmount = v; });
}

// The switch and the range live in the mesh record itself, while the fog colour goes into the
// material constants.
void iMeshFogEnable(MD5MESH* mesh, bool on, bool subParts) {
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { m.fogEnabled = on ? 1 : 0; });
}

// The two distances are not compared or ordered; a start beyond the end is stored as it is.
void iMeshFogRangeSet(MD5MESH* mesh, float start, float end, bool subParts) {
    ParameterSet(mesh, subParts, [&](MeshRecord& m) {
        m.fogStart = start;
        m.fogEnd = end;
    });
}

void iMeshFogColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts) {
    if (!color) return;
    const D3DXVECTOR4 c = *color;
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).fogColor = c; });
}

void iMeshSubSurfaceColorSet(MD5MESH* mesh, D3DXVECTOR4* color, bool subParts) {
    if (!color) return;
    const D3DXVECTOR4 c = *color;
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { Block(m).subSurfaceColor = c; });
}

void iMeshTessellationModeSet(MD5MESH* mesh, int mode, bool s1, bool s2, bool s3, bool subParts) {
    const int combo = TessellationComboOf(mode, s1, s2, s3);
    // Only an exact 1 counts as constant. Mode 5 is clamped to 2 for the combination and takes the
    // distance flag here, as do 0 and negative modes.
    const bool constant = mode == 1;
    // An untessellated mesh ignores the mode and passes nothing on; each sub-part tests its own.
    const MeshRecord* main = MeshGet(mesh);
    if (!main || !main->tessellated) return;
    ParameterSet(mesh, subParts, [&](MeshRecord& m) {
        if (!m.tessellated) return;
        // The two flags are written together and are always opposites, so a change to one must
        // change the other.
        m.tessellationConstantMode = constant ? 1 : 0;
        m.tessellationDistanceMode = constant ? 0 : 1;
        m.tessellationCombo = combo;
    });
}

void iMeshTessellationFactorLODSet(MD5MESH* mesh, float near, float far, bool subParts) {
    // Factors below 1 are raised to 1, but near and far are not compared with each other.
    const float v[2] = {AtLeastOne(near), AtLeastOne(far)};
    ParameterSet(mesh, subParts, [&](MeshRecord& m) {
        // Each value is kept twice, in the mesh's own field and in the tessellation constants.
        // Both are written in one statement so that they agree.
        m.tessellationLodValues[0] = m.tessellationConstants[kTessellationLod] = v[0];
        m.tessellationLodValues[1] = m.tessellationConstants[kTessellationLod + 1] = v[1];
    });
}

void iMeshTessellationFactorLODRangeSet(MD5MESH* mesh, float near, float far, bool subParts) {
    // The range is also kept in two places, but unlike the factors it is stored without a lower
    // limit.
    ParameterSet(mesh, subParts, [&](MeshRecord& m) {
        m.tessellationLodRange[0] = m.tessellationConstants[kTessellationLodRange] = near;
        m.tessellationLodRange[1] = m.tessellationConstants[kTessellationLodRange + 1] = far;
    });
}

namespace {
// The index goes into the array unchecked, so callers pass one of the kTessellation slots. Unlike
// the mode setter, this stores on untessellated meshes as well, and it applies no clamp.
void TessellationConstantSet(MD5MESH* mesh, int index, float value, bool subParts) {
    ParameterSet(mesh, subParts, [&](MeshRecord& m) { m.tessellationConstants[index] = value; });
}
} // namespace

void iMeshTessellationFrustumCullFactorSet(MD5MESH* mesh, float factor, bool subParts) {
    TessellationConstantSet(mesh, kTessellationFrustumCull, factor, subParts);
}
void iMeshTessellationBackFaceCullFactorSet(MD5MESH* mesh, float factor, bool subParts) {
    TessellationConstantSet(mesh, kTessellationBackFaceCull, factor, subParts);
}
void iMeshTessellationEdgeSilhouetteFactorSet(MD5MESH* mesh, float factor, bool subParts) {
    TessellationConstantSet(mesh, kTessellationEdgeSilhouette, factor, subParts);
}
void iMeshTessellationDisplacementFactorSet(MD5MESH* mesh, float factor, bool subParts) {
    TessellationConstantSet(mesh, kTessellationDisplacement, factor, subParts);
}
