// The mesh draw core: one instanced draw of a mesh for one camera in one kind of pass, the pieces
// other passes reuse (world matrices, the shown-instance list, the per-instance stream) and the pass
// loops that choose which meshes a pass draws.
#pragma once
#include "d3d11/d3d11.h"

// What kind of pass a draw belongs to. A planar pass draws into planar-mirror target
// `renderTexture2D`, a cube pass into cube map `cubicEnvironmentMap` (all six faces in one draw).
struct MeshPass {
    bool planar = false;
    int renderTexture2D = 0;
    bool cube = false;
    int cubicEnvironmentMap = 0;
    bool glass = false;
};

// The pipeline a mesh draws with in a pass (also stored as its current pipeline) and the topology.
int MeshDrawPipelineChoose(int mesh, const MeshPass& pass, D3D11_PRIMITIVE_TOPOLOGY* topology);
void MeshDraw(int mesh, int camera, bool planarPass, int renderTexture2D, bool cubePass,
              int cubicEnvironmentMap, bool glassPass);

void MeshWorldMatricesUpdate(int mesh, bool shadowPass);
void MeshInstanceBufferResize(int mesh);
void MeshShownInstancesListBuild(int mesh);
// The shown instances' records, last shown first, into the instance buffer. The light slots are
// read under the light search's lock.
void MeshInstanceDataUpload(int camera, int mesh, bool planarPass, int renderTexture2D, bool shadowPass);
// The mesh's own states (or another rasterizer state of its), its buffers and one instanced draw of
// its shown instances.
void MeshStatesAndGeometryDraw(int mesh, D3D11_PRIMITIVE_TOPOLOGY topology,
                               ID3D11RasterizerState* rasterizer = nullptr);
void MeshQueriesBegin(int mesh);
void MeshQueriesEnd(int mesh);
// Sets the current and plain BASE pipeline when the mesh is live and the pipeline slot is.
void MeshPipelineSet(int mesh, int pipeline);

// The pass loops. Each queues its meshes: the opaque ones drawn first, sorted by pipeline and texture
// list, then the blended ones in slot order.
void MeshesRender(int camera, bool planarPass = false, int renderTexture2D = 0, bool cubePass = false,
                  int cubicEnvironmentMap = 0);
void MeshesRenderPostProcessScene(int camera, bool planarPass = false, int renderTexture2D = 0,
                                  bool cubePass = false, int cubicEnvironmentMap = 0);
// One shared sky mesh (the sky module's), drawn under the same three-way pass rule.
void SkyMeshDraw(int skyMesh, int camera, bool planarPass = false, int renderTexture2D = 0,
                 bool cubePass = false, int cubicEnvironmentMap = 0);
// The ocean's glass mesh into its colour view, main pass only (nothing without an ocean).
void OceanCasterMeshDraw(int camera);
void SpriteMeshesRender(int camera);
void DebugVisualMeshesRender(int camera);

// Set by the render loop after the first camera's main pass: the later cameras of the frame reuse
// the instance matrices. Cleared by MeshWorldMatrixFlagsReset at the frame's end.
extern bool gInstanceMatricesDone;
