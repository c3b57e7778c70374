// The three constant buffers every draw reads its transforms and lights from, the pass state they
// are filled from, and the helpers that put them (and a stage's own constants) into a stage's list.
// The layouts are those the precompiled shaders read: HLSL packing, D3DX row-major matrices.
#pragma once
#include "d3d11/d3d11.h"
#include "d3dx/d3dx_types.h"

#include <cstddef>
#include <cstdint>

struct MeshRecord;

struct TransformConstants {
    D3DXMATRIX World;
    D3DXMATRIX WorldInverseTranspose;
    D3DXMATRIX View;
    D3DXMATRIX ViewInverse;
    D3DXMATRIX Projection;
    D3DXMATRIX ProjectionInverse;
    D3DXMATRIX ViewProjection;
    D3DXMATRIX ViewProjectionPrevious;
    D3DXMATRIX WorldViewProjection;
    D3DXMATRIX WorldViewProjectionPrevious;
    D3DXMATRIX ScreenTextureMatrix;
    D3DXVECTOR4 CameraPosition;
    D3DXVECTOR4 CameraBackDirection;
    D3DXVECTOR4 TessellationFactors[2];
    D3DXVECTOR4 FrustumPlanes[4];
    D3DXVECTOR4 FogAndDisplacement;
};
static_assert(offsetof(TransformConstants, World) == 0);
static_assert(offsetof(TransformConstants, WorldInverseTranspose) == 64);
static_assert(offsetof(TransformConstants, View) == 128);
static_assert(offsetof(TransformConstants, ViewInverse) == 192);
static_assert(offsetof(TransformConstants, Projection) == 256);
static_assert(offsetof(TransformConstants, ProjectionInverse) == 320);
static_assert(offsetof(TransformConstants, ViewProjection) == 384);
static_assert(offsetof(TransformConstants, ViewProjectionPrevious) == 448);
static_assert(offsetof(TransformConstants, WorldViewProjection) == 512);
static_assert(offsetof(TransformConstants, WorldViewProjectionPrevious) == 576);
static_assert(offsetof(TransformConstants, ScreenTextureMatrix) == 640);
static_assert(offsetof(TransformConstants, CameraPosition) == 704);
static_assert(offsetof(TransformConstants, CameraBackDirection) == 720);
static_assert(offsetof(TransformConstants, TessellationFactors) == 736);
static_assert(offsetof(TransformConstants, FrustumPlanes) == 768);
static_assert(offsetof(TransformConstants, FogAndDisplacement) == 832);
static_assert(sizeof(TransformConstants) == 848);

struct DirectionalLightConstants {
    D3DXVECTOR4 Direction[4];
    D3DXVECTOR4 Color[4];
    D3DXVECTOR4 Extra[4];
    int32_t Count;
    int32_t padding[3]; // never written
};
static_assert(offsetof(DirectionalLightConstants, Direction) == 0);
static_assert(offsetof(DirectionalLightConstants, Color) == 64);
static_assert(offsetof(DirectionalLightConstants, Extra) == 128);
static_assert(offsetof(DirectionalLightConstants, Count) == 192);
static_assert(sizeof(DirectionalLightConstants) == 208);

struct PointLightConstants {
    D3DXVECTOR4 Location[4];
    D3DXVECTOR4 Color[4];
    D3DXVECTOR4 Extra[4];
    D3DXVECTOR4 RangeFallOff[4]; // z and w never written
    int32_t Count;
    int32_t padding[3];
};
static_assert(offsetof(PointLightConstants, Location) == 0);
static_assert(offsetof(PointLightConstants, Color) == 64);
static_assert(offsetof(PointLightConstants, Extra) == 128);
static_assert(offsetof(PointLightConstants, RangeFallOff) == 192);
static_assert(offsetof(PointLightConstants, Count) == 256);
static_assert(sizeof(PointLightConstants) == 272);

// Index 0 transforms, 1 directional lights, 2 point lights.
extern ID3D11Buffer* gDrawConstantBuffers[3];
extern int gDrawConstantBufferWidths[3];

// The viewpoint being rendered: the camera pass and the mirror, cube and glass passes copy their
// view's values here before drawing from it. Not reset between frames.
extern D3DXMATRIX gPassView, gPassViewInverse, gPassProjection, gPassProjectionPrevious,
    gPassProjectionInverse, gPassViewProjection, gPassViewProjectionPrevious, gPassViewProjectionInverse;
extern D3DXPLANE gPassFrustumPlanes[6]; // left, right, top, bottom, near, far
extern D3DXVECTOR3 gPassCameraPosition, gPassCameraTarget;

// Clip space to texture coordinates of a W x H viewport: v down, half-texel offset.
D3DXMATRIX ClipToTextureMatrix(float width, float height);

// The contents one fill writes (pure; the update calls upload them).
void MeshTransformConstantsFill(const MeshRecord& mesh, float viewportWidth, float viewportHeight,
                                TransformConstants* out);
void CameraPassTransformConstantsFill(const D3DXMATRIX& cameraViewProjection, float viewportWidth,
                                      float viewportHeight, TransformConstants* out);
// Lights 0..3 in table order, then those the switches enable compacted to the front; a null
// switch array enables none (Count 0).
void DirectionalLightConstantsFill(const uint8_t* enabled, DirectionalLightConstants* out);
void PointLightConstantsFill(const uint8_t* enabled, PointLightConstants* out);

// Fills all three buffers for one mesh draw from camera `camera`; a planar target takes the
// viewport of the camera that owns its planar-mirror target.
void MeshDrawConstantsUpdate(int camera, int mesh, bool planarTarget, int renderTexture2D);
// Fills all three buffers for a full-screen pass of a camera.
void CameraPassConstantsUpdate(int camera);

// Attach: the shared buffers into a stage's constant-buffer list at the registers it declares.
// Nothing is bound; the stage bind does that.
void VertexShaderSharedConstantBuffersAttach(int pipeline);
void GeometryShaderSharedConstantBuffersAttach(int pipeline);
void PixelShaderSharedConstantBuffersAttach(int pipeline);
void ComputeShaderSharedConstantBuffersAttach(int pipeline);
void MeshVertexShaderSharedConstantBuffersAttach(int mesh);
void MeshHullShaderSharedConstantBuffersAttach(int mesh);
void MeshDomainShaderSharedConstantBuffersAttach(int mesh);
void MeshGeometryShaderSharedConstantBuffersAttach(int mesh);
void MeshPixelShaderSharedConstantBuffersAttach(int mesh);
void MeshComputeShaderSharedConstantBuffersAttach(int mesh);
// All six stages of a pipeline at once (the draw module's pipeline bind).
void PipelineSharedConstantBuffersAttach(int pipeline);

// Upload: caller bytes into own buffer `own` of a stage (own buffers follow the shared ones). The
// guard is a stage slot of the same table that must be live. Copies at most the buffer's width.
void VertexShaderConstantsUpload(int guard, int pipeline, const void* src, int length);
void PixelShaderConstantsUpload(int guard, int pipeline, const void* src, int length, int own);
void ComputeShaderConstantsUpload(int guard, int pipeline, const void* src, int length);
void GeometryShaderConstantsUpload(int guard, int pipeline, const void* src);
void MeshVertexShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own);
void MeshDomainShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own);
void MeshGeometryShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own);
void MeshPixelShaderConstantsUpload(int mesh, int guard, const void* src, int length, int own);
// The same without a guard: the stage is the pipeline's own (D3D11_STAGE_VS .. D3D11_STAGE_CS).
void PipelineStageConstantsUpload(int pipeline, D3D11_SHADER_STAGE stage, const void* src, size_t length,
                                  int own);
