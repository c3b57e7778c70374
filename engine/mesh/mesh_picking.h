// Picking and ray casts on the CPU: a ray against every triangle of a mesh, the nearest hit.
#pragma once
#include "mesh/mesh_record.h"
#include "mesh/scene_queries.h"

struct MeshRayHit {
    bool hit = false;
    float t = 0;
    D3DXVECTOR3 point{0, 0, 0}; // model space
    int face = -1;
    float u = 0, v = 0;
};

// The nearest hit of the ray (origin, direction) with the triangles of `vertices`, up to maxT.
// Faces naming a vertex outside the array are skipped; the first face wins equal distances.
MeshRayHit MeshRayTrianglesNearest(const MeshRecord& mesh, const std::vector<MESHVERTEX>& vertices,
                                   const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float maxT,
                                   bool barycentric);

// The picking ray of the cursor (pixels from the back buffer's top-left) through a camera, in the
// model space of an instance whose world matrix is `world`. False when the cursor (as fractions
// mouseX, mouseY of the back buffer) is not strictly inside the camera's viewport.
bool MeshPickRayBuild(const CameraPickView& camera, const D3DXMATRIX& world, float cursorX, float cursorY,
                      float mouseX, float mouseY, int backBufferWidth, int backBufferHeight,
                      D3DXVECTOR3* origin, D3DXVECTOR3* direction);
