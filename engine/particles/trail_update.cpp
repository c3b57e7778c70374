// The per-logic-frame trail rebuild: strips begin and end, nodes are appended and the newest one
// follows the emitter, nodes age and fade, the oldest part is dropped near the node limit, and the
// ribbon mesh and its textures are brought up to date.
#include "core/globals.h"
#include "d3dx/d3dx_math.h"
#include "ke2_material_textures.h"
#include "ke2_maths.h"
#include "mesh/mesh_record.h"
#include "particles/services.h"
#include "particles/trail_record.h"

#include <algorithm>
#include <cstring>

namespace {

// Advances each live trail by one logic frame, then refreshes its textures. Two flags choose the
// step: emitting, set by iTrailEmit, and started, kept here, so that a trail begins a strip,
// extends it, finishes it or just ages. The record's arrays are the source and the mesh follows
// them, so nodes, vertices and faces change first and the mesh buffers are resized or refilled
// afterwards. TrailHeadUpdate asks for a new node through newNodeDue, and the next frame appends
// it. Beginning a strip and appending a node can both end in a recycle that moves node indices
// down, so no index may be kept across them.
constexpr int kRecycleFaces = 212;

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// A node owns vertices 2 * node (inner) and 2 * node + 1 (outer), so node 7 has 14 and 15. With s
// at 0 both fall on the same point and the ribbon has no width there.
void NodePairPlace(TrailRecord& t, int node, const D3DXVECTOR3& position, const D3DXQUATERNION& orientation,
                   float s) {
    t.vertices[size_t(2 * node)].position = TrailEdgePoint(t, position, orientation, s, false);
    t.vertices[size_t(2 * node + 1)].position = TrailEdgePoint(t, position, orientation, s, true);
}

// Gives the new pair a previous position equal to its position, so it starts without apparent
// movement. u is 0 on the inner edge and 1 on the outer.
void NewVertexPair(TrailRecord& t, int node, float s, float v) {
    NodePairPlace(t, node, t.emitPoint, t.nodeOrientation, s);
    for (int k = 0; k < 2; ++k) {
        MESHVERTEX& x = t.vertices[size_t(2 * node + k)];
        x.previousPosition = x.position;
        x.normal = {0, 1, 0};
        x.binormal = {1, 0, 0};
        x.u = static_cast<float>(k);
        x.v = v;
    }
}

// Resets age, dead flag and alpha because the index may have belonged to another node before a
// recycle. The node is also listed under the current sector; TrailSectorAppend ignores a sector
// out of range.
void NodeStart(TrailRecord& t, int node, bool firstSegment) {
    t.nodePositions[size_t(node)] = t.emitPoint;
    t.nodeOrientations[size_t(node)] = t.nodeOrientation;
    t.firstSegment[size_t(node)] = firstSegment;
    t.ages[size_t(node)] = 0.0f;
    t.dead[size_t(node)] = 0;
    t.alphas[size_t(node)] = 1.0f;
    t.nodeSectors[size_t(node)] = t.sector;
    TrailSectorAppend(t, t.sector, node);
}

void FaceNormalsUpdate(TrailRecord& t, int face) {
    // Callers pass the last four faces without checking that there are four: with 2 faces they ask
    // for -2 to 1, and the first two are skipped here.
    if (face < 0 || face >= t.faceCount) return;
    const MESHFACE& f = t.faces[size_t(face)];
    MESHVERTEX* v[3] = {&t.vertices[f.index[0]], &t.vertices[f.index[1]], &t.vertices[f.index[2]]};
    const D3DXVECTOR3 e1 = v[1]->position - v[0]->position, e2 = v[2]->position - v[0]->position;
    D3DXVECTOR3 n, cross;
    D3DXVec3Cross(&cross, &e1, &e2);
    D3DXVec3Normalize(&n, &cross);
    // The face normal replaces whatever the corners held, so where faces share a vertex the one
    // handled last decides its normal.
    for (auto* x : v)
        x->normal = n;
    // Modes 7 and up bind normal maps, which need a tangent frame as well as the normal.
    if (t.shaderMode > 6) {
        const D3DXVECTOR2 uv[3] = {{v[0]->u, v[0]->v}, {v[1]->u, v[1]->v}, {v[2]->u, v[2]->v}};
        D3DXVECTOR4 tangent;
        D3DXVECTOR3 binormal;
        iCalcTangentVector(&v[0]->position, &v[1]->position, &v[2]->position, &uv[0], &uv[1], &uv[2], &n,
                           &tangent, &binormal);
        for (auto* x : v) {
            x->tangent = {tangent.x, tangent.y, tangent.z};
            x->tangentW = tangent.w;
            x->binormal = binormal;
        }
    }
}

// Does no bounds check. It holds because a node brings at most two faces, the array has room for
// two a node, and callers test the node limit first.
void FaceAppend(TrailRecord& t, uint32_t a, uint32_t b, uint32_t c) {
    t.faces[size_t(t.faceCount++)] = {{a, b, c}};
}

// Drops the oldest 212 faces and the nodes they joined once the trail nears its limit.
void TrailRecycle(TrailRecord& t, int newest) {
    // With a limit of 500 the trail counts as full at 788 faces or at head 396. Acting this early
    // leaves free room above the head for new nodes.
    const bool full = t.faceCount >= 2 * t.nodeLimit - kRecycleFaces || t.head >= t.nodeLimit - 104;
    const bool deadMany = t.faceCount > 416 && t.deadCount > 102;
    if (!full && !deadMany) return;
    // Starting the count again means that another 103 nodes must die before dead nodes alone cause
    // the next recycle.
    if (!full) t.deadCount = 0;
    if (t.faceCount <= kRecycleFaces) return;
    std::memmove(t.faces.data(), t.faces.data() + kRecycleFaces,
                 sizeof(MESHFACE) * size_t(t.faceCount - kRecycleFaces));
    // The third index of a segment's first face is the older node's inner vertex, so it marks the
    // first vertex still in use. In one unbroken strip, 212 faces are 106 segments, which gives k
    // = 212 and m = 106. With strip breaks among the dropped faces k is larger, since a break uses
    // up a node without adding a segment.
    const int k = static_cast<int>(t.faces[0].index[2]);
    if (k <= 0 || k > t.vertexCount) return;
    std::memmove(t.vertices.data(), t.vertices.data() + k, sizeof(MESHVERTEX) * size_t(t.vertexCount - k));
    // The lists hold old indices, so they are emptied before the loop enters each surviving node
    // under its new one.
    TrailSectorListsEmpty(t);
    const int m = k / 2;
    int deadKept = 0;
    // Going upwards is required: each entry is read from m places higher, before the loop gets
    // there to overwrite it.
    for (int i = 0; i <= newest - m; ++i) {
        const size_t from = size_t(i + m), to = size_t(i);
        t.nodePositions[to] = t.nodePositions[from];
        t.nodeOrientations[to] = t.nodeOrientations[from];
        t.firstSegment[to] = t.firstSegment[from];
        t.nodeV[to] = t.nodeV[from];
        t.stripStart[to] = t.stripStart[from];
        t.stripEnd[to] = t.stripEnd[from];
        t.ages[to] = t.ages[from];
        t.dead[to] = t.dead[from];
        t.alphas[to] = t.alphas[from];
        t.nodeSectors[to] = t.nodeSectors[from];
        TrailSectorAppend(t, t.nodeSectors[to], i);
        deadKept += t.dead[to];
    }
    t.faceCount -= kRecycleFaces;
    t.vertexCount -= k;
    t.head -= m;
    // The vertices moved down by k, so the surviving faces must point k lower. None of them refers
    // to a vertex below k, so the unsigned indices do not wrap.
    for (int f = 0; f < t.faceCount; ++f)
        for (auto& index : t.faces[size_t(f)].index)
            index -= uint32_t(k);
    t.deadCount = std::min(t.deadCount, deadKept);
}

void MeshResize(TrailRecord& t) {
    iMeshBuffersResize(t.mesh, t.vertices.data(), t.vertexCount, t.faces.data(), t.faceCount, false, false);
}

void TrailStripBegin(TrailRecord& t) {
    // A strip is born with two nodes, which puts head at 1 or more, so head 0 can only mean an
    // empty trail. Otherwise the strip starts after the newest node, with no faces joining the two
    // strips.
    const int b = t.head == 0 ? 0 : t.head + 1;
    if (b + 1 >= t.nodeLimit) return;
    t.stripStart[size_t(b)] = 1;
    NodeStart(t, b, true);
    NodeStart(t, b + 1, true);
    const float s = t.widthMultiplier; // alpha 1.0 at birth
    NewVertexPair(t, b, s, 1.0f);
    NewVertexPair(t, b + 1, s, 1.0f);
    // Both nodes are born at the emitter, so d is 0 and the first segment has no length yet. It
    // opens when TrailHeadUpdate moves the second node on later frames.
    const float d = Distance(t.vertices[size_t(2 * b + 2)].position, t.vertices[size_t(2 * b)].position);
    t.vertices[size_t(2 * b)].v = t.vertices[size_t(2 * b + 1)].v = 1.0f - d;
    t.nodeV[size_t(b + 1)] = d;
    const int before = t.faceCount;
    const uint32_t v = uint32_t(2 * b);
    // The older node's inner vertex has to stay third in this face, because TrailRecycle reads it
    // to find the first vertex to keep.
    FaceAppend(t, v + 2, v + 3, v);
    FaceAppend(t, v, v + 3, v + 1);
    t.vertexCount = 2 * (b + 2);
    if (b == 0) {
        for (int f : {0, 1, 0, 1})
            FaceNormalsUpdate(t, f);
    } else {
        for (int f = before - 4; f < before; ++f)
            FaceNormalsUpdate(t, f);
    }
    t.head = b + 1;
    TrailRecycle(t, b + 1);
    MeshResize(t);
}

// Puts a new node at the emitter and joins it to the former head, which from now on stays where it
// is. At the node limit nothing is added and the existing head goes on following the emitter.
void TrailNodeAppend(TrailRecord& t) {
    const int n = t.head + 1;
    if (n >= t.nodeLimit) return;
    t.head = n;
    NodeStart(t, n, false);
    const float d = Distance(t.emitPoint, t.nodePositions[size_t(n - 1)]);
    // v falls by the distance travelled: after a node at 0.25, a step of 0.5 gives -0.25.
    NewVertexPair(t, n, t.widthMultiplier, t.nodeV[size_t(n - 1)] - d);
    const uint32_t v = uint32_t(2 * n);
    FaceAppend(t, v, v + 1, v - 2);
    FaceAppend(t, v - 2, v + 1, v - 1);
    t.vertexCount += 2;
    TrailRecycle(t, n);
    MeshResize(t);
}

// Takes alpha from 1 at birth down to 0 at fadeTime. A fade time of zero or less gives 0 without
// interpolating over an empty range.
float Fade(float age, float fadeTime) {
    return fadeTime > 0.0f ? iFloatInterpolate(age, 0.0f, fadeTime, 1.0f, 0.0f) : 0.0f;
}

void TrailNodesAge(TrailRecord& t) {
    const float dt = gFrameSeconds;
    auto age = [&](int i) {
        // Skipping dead nodes keeps deadCount right, since each node is then counted once.
        if (t.dead[size_t(i)]) return;
        t.ages[size_t(i)] += dt;
        t.alphas[size_t(i)] = Fade(t.ages[size_t(i)], t.fadeTime);
        if (t.ages[size_t(i)] >= t.fadeTime) {
            t.dead[size_t(i)] = 1;
            ++t.deadCount;
        }
    };
    if (t.trimMode) {
        // In trim mode only the oldest 106 nodes age, and only once the trail nears its limit.
        // With a limit of 500 this begins above 576 faces, and the recycle comes at 788, so the
        // tail can narrow before it is cut off.
        if (t.faceCount > 2 * t.nodeLimit - 424)
            for (int i = 0; i <= std::min(105, t.head); ++i)
                age(i);
    } else if (t.fade && (t.widthFade || t.shaderMode == 0)) {
        // The delay holds back ageing only while a strip is running. Once emission has stopped,
        // nodes age even if the delay is still armed.
        if (t.delayArmed && t.started) {
            t.delayTimer += dt;
            if (t.delayTimer >= t.delayTime) t.delayArmed = 0;
        } else {
            for (int i = 0; i <= t.head; ++i)
                age(i);
        }
    }
}

void TrailVerticesRebuild(TrailRecord& t, bool upload) {
    const MeshRecord* m = MeshGet(t.mesh);
    const int meshVertices = m ? m->vertexCount : 0;
    const bool alphaToVertices = t.shaderMode == 0;
    // Stops at the mesh's own vertex count, which can be smaller than the record's range, and does
    // nothing if no mesh record is found.
    for (int i = 0; i <= t.head && 2 * i < meshVertices; ++i) {
        const D3DXVECTOR3& p = t.nodePositions[size_t(i)];
        const D3DXQUATERNION& q = t.nodeOrientations[size_t(i)];
        const float alpha = t.alphas[size_t(i)];
        MESHVERTEX& a = t.vertices[size_t(2 * i)];
        MESHVERTEX& b = t.vertices[size_t(2 * i + 1)];
        // Alpha narrows the ribbon in these modes and may change every frame, so each pair is
        // placed afresh.
        if ((t.widthFade && t.fade) || t.trimMode) {
            NodePairPlace(t, i, p, q, t.widthMultiplier * alpha);
        } else if (t.widthMultiplier == t.previousWidthMultiplier) {
            // With an unchanged width the stored positions still hold, and only mode 0 has an
            // alpha to write.
            if (!alphaToVertices) continue;
            // Putting both vertices on one point leaves the faces of fully faded nodes without
            // area.
            if (alpha <= 0.0f) a.position = b.position = TrailEdgePoint(t, p, q, t.widthMultiplier, false);
        } else {
            NodePairPlace(t, i, p, q, t.widthMultiplier);
            if (alphaToVertices && alpha <= 0.0f) a.position = b.position = p;
        }
        // Mode 0 carries alpha in the binormal's x. FaceNormalsUpdate writes binormals only above
        // mode 6, so the two uses do not collide.
        if (alphaToVertices) a.binormal = b.binormal = {alpha, 0, 0};
    }
    if (upload) iMeshVertexBufferSet(t.mesh, t.vertices.data(), false, false);
}

D3DXVECTOR3 Forward(const D3DXQUATERNION& q) {
    D3DXVECTOR3 z{0, 0, 1};
    iVectorRotate(&z, &z, &q);
    return z;
}

void TrailHeadUpdate(TrailRecord& t) {
    const int l = t.head;
    // The head is measured against the node before it, so at least two nodes are needed.
    if (l < 1) return;
    const float s = t.widthMultiplier * (t.shaderMode != 0 ? t.alphas[size_t(l)] : 1.0f);
    NodePairPlace(t, l, t.emitPoint, t.nodeOrientation, s);
    const D3DXVECTOR3& before = t.nodePositions[size_t(l - 1)];
    const float d = Distance(before, t.emitPoint);
    // The first segment counts down from v = 1, so a length of 0.25 gives 0.75. Later segments
    // carry on from the stored v of the node before.
    const float v = t.firstSegment[size_t(l)] ? 1.0f - d : t.nodeV[size_t(l - 1)] - d;
    t.nodeV[size_t(l)] = v;
    for (int k = 0; k < 2; ++k) {
        MESHVERTEX& x = t.vertices[size_t(2 * l + k)];
        x.previousPosition = x.position;
        x.v = v;
    }
    // No upload yet: the normals below need the rebuilt positions, and one buffer update then
    // covers both.
    TrailVerticesRebuild(t, false);
    // Covers the last two segments, oldest first, so vertices shared between them end with the
    // newest face's normal.
    for (int f = t.faceCount - 4; f < t.faceCount; ++f)
        FaceNormalsUpdate(t, f);
    iMeshVertexBufferSet(t.mesh, t.vertices.data(), false, false);
    t.nodePositions[size_t(l)] = t.emitPoint;
    t.nodeOrientations[size_t(l)] = t.nodeOrientation;
    if (t.newNodeDue) return;
    bool sectorChanged = false;
    t.previousSector = t.nodeSectors[size_t(l)];
    if (t.sector != t.previousSector) {
        // A head that crosses into another sector is listed there as well as in the sector it was
        // born in, so a search from either side can find it. The change also forces a new node.
        TrailSectorAppend(t, t.sector, l);
        t.previousSector = t.sector;
        sectorChanged = true;
    }
    D3DXVECTOR3 a, b;
    if (t.spacingByDistance) {
        a = t.nodePositions[size_t(l - 1)];
        b = t.nodePositions[size_t(l)];
    } else if (t.mode == 2) {
        // Compares the tips of two forward vectors set at the same point, so the spacing measures
        // turning, not travel. For unit vectors a spacing of 0.03125 is a turn of about 1.8
        // degrees.
        a = before + Forward(t.nodeOrientations[size_t(l - 1)]);
        b = before + Forward(t.nodeOrientation);
    } else {
        // Modes other than 0, 1 and 2 compare the look orientations as modes 0 and 1 do.
        a = before + Forward(t.lookAtLastNode);
        b = before + Forward(t.lookOrientation);
    }
    if (Distance(a, b) > t.nodeSpacing || sectorChanged) {
        // Later turns are measured from this direction, so small ones add up until they pass the
        // spacing.
        t.lookAtLastNode = t.lookOrientation;
        t.newNodeDue = 1;
    }
}

// Fixes the last node at the final emitter point and marks the strip's end, which ClosestPair uses
// to avoid pairing across the gap. A node still due is dropped, so it cannot carry over into the
// next strip.
void TrailStripFinish(TrailRecord& t) {
    t.nodePositions[size_t(t.head)] = t.emitPoint;
    t.nodeOrientations[size_t(t.head)] = t.nodeOrientation;
    t.stripEnd[size_t(t.head)] = 1;
    t.newNodeDue = 0;
    t.started = 0;
}

} // namespace

void TrailTexturesUpdate(int slot) {
    TrailRecord* tr = gTrailTable.Get(slot);
    if (!tr) return;
    TrailRecord& t = *tr;
    // v counts distance along the ribbon, so scaling it by 1 / width keeps the texture's
    // proportions: at width 2 the scale is 0.5 and one repeat covers 2 units of length.
    const float w = t.widthMultiplier * t.width;
    // A ribbon of no width repeats its texture nowhere rather than dividing by zero.
    const float k = w != 0.0f ? 1.0f / w : 0.0f;
    D3DXVECTOR2 scale{t.textureSign, k};
    TEXTURE2D** x = t.textures;
    MD5MESH* m = t.mesh;
    switch (t.shaderMode) {
    case 0:
    case 1:
        iMeshShaderEmissiveTextureUpdate(m, x[kDiffuseA], &scale, false);
        break;
    case 2:
        iMeshShaderEmissiveABTextureUpdate(m, x[kDiffuseA], &scale, x[kDiffuseB], &scale, false);
        break;
    case 3:
        iMeshShaderEmissiveABMapBlendTextureUpdate(m, x[kDiffuseA], &scale, x[kDiffuseB], &scale,
                                                   x[kBlendMap], false);
        break;
    case 4:
        iMeshShaderSmoothTextureUpdate(m, x[kDiffuseA], x[kSpecularA], &scale, false);
        break;
    case 5:
        iMeshShaderSmoothABTextureUpdate(m, x[kDiffuseA], x[kSpecularA], &scale, x[kDiffuseB], x[kSpecularB],
                                         &scale, false);
        break;
    case 6:
        iMeshShaderSmoothABMapBlendTextureUpdate(m, x[kDiffuseA], x[kSpecularA], &scale, x[kDiffuseB],
                                                 x[kSpecularB], &scale, x[kBlendMap], false);
        break;
    case 7:
    case 10:
        iMeshShaderNormalMapTextureUpdate(m, x[kDiffuseA], x[kNormalA], x[kSpecularA], &scale, false);
        // Modes 10, 11 and 12 take the textures of 7, 8 and 9 and add displacement maps in a
        // second call.
        if (t.shaderMode == 10) iMeshShaderTessellationDisplacementTextureUpdate(m, x[kDisplacementA], false);
        break;
    case 8:
    case 11:
        iMeshShaderNormalMapABTextureUpdate(m, x[kDiffuseA], x[kNormalA], x[kSpecularA], &scale, x[kDiffuseB],
                                            x[kNormalB], x[kSpecularB], &scale, false);
        if (t.shaderMode == 11)
            iMeshShaderTessellationDisplacementABTextureUpdate(m, x[kDisplacementA], x[kDisplacementB],
                                                               false);
        break;
    // iTrailShaderSet clamps the mode to 0..12, so only 9 and 12 arrive here.
    default: {
        // Mode 9 mirrors along the ribbon instead of across it.
        D3DXVECTOR2 blendScale = t.shaderMode == 9 ? D3DXVECTOR2{1.0f, t.textureSign * k} : scale;
        iMeshShaderNormalMapABMapBlendTextureUpdate(m, x[kDiffuseA], x[kNormalA], x[kSpecularA], &blendScale,
                                                    x[kDiffuseB], x[kNormalB], x[kSpecularB], &blendScale,
                                                    x[kBlendMap], false);
        if (t.shaderMode == 12)
            iMeshShaderTessellationDisplacementABMapBlendTextureUpdate(
                m, x[kDisplacementA], x[kDisplacementB], x[kBlendMap], false);
    }
    }
}

void TrailsUpdate() {
    for (int i = 1; i < gTrailTable.HighWater() && i < gTrailTable.Limit(); ++i) {
        TrailRecord* t = gTrailTable.Get(i);
        if (!t) continue;
        // An idle trail goes on fading, and its vertices are uploaded here because no head update
        // follows to do it.
        if (!t->started && !t->emitting) {
            TrailNodesAge(*t);
            TrailVerticesRebuild(*t, true);
        } else if (!t->started) {
            TrailStripBegin(*t);
            iMeshShow(t->mesh, false);
            t->started = 1;
        } else if (!t->emitting) {
            TrailStripFinish(*t);
        } else {
            if (t->newNodeDue) {
                // Must come before the head update, so that the new node follows the emitter and
                // the former head keeps its place.
                TrailNodeAppend(*t);
                t->newNodeDue = 0;
            }
            TrailNodesAge(*t);
            TrailHeadUpdate(*t);
        }
    }
    for (int i = 1; i < gTrailTable.HighWater() && i < gTrailTable.Limit(); ++i)
        TrailTexturesUpdate(i);
}
