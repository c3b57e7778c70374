// Meshes: creation from buffers, instances ("imposters"), transforms and properties, render states,
// clip planes, shadow-casting flags, vertex and face buffer access, picking and ray casts.
//
// A mesh handle is its slot number; a null, destroyed or unknown handle makes every call a no-op.
// Instance 0 is the mesh itself and imposter i is instance i + 1. Most setters take a last bool
// that repeats the call on the sub-parts of a main mesh.
#pragma once
#include "ke2_types.h"

#include <cstdint>

struct MD5MESH;
struct CAMERA;
struct TEXTURE2D;
struct TEXTURE2DVIDEO;

// The vertex format of every mesh (72 bytes): the layout of the vertex stream and of the buffer queries.
struct MESHVERTEX {
    D3DXVECTOR3 position;
    D3DXVECTOR3 previousPosition; // last frame's position, for motion vectors
    D3DXVECTOR3 normal;
    float u, v;
    D3DXVECTOR3 tangent;
    float tangentW; // 1.0 when computed
    D3DXVECTOR3 binormal;
};
static_assert(sizeof(MESHVERTEX) == 72, "MESHVERTEX is the 72-byte vertex stream record");

// One triangle: three 32-bit vertex indices.
struct MESHFACE {
    uint32_t index[3];
};
static_assert(sizeof(MESHFACE) == 12, "MESHFACE is three 32-bit indices");

// Creation and destruction ------------------------------------------------------------------------

// A mesh from the caller's arrays (read, and written back: previous position = position and, with
// computeTangentSpace, the computed normals, texture coordinates and the tangents and binormals
// chosen). vertexCopies (at least 1) multiplies the capacity; smoothing 0..1 runs from faceted to
// smooth. A stand-alone mesh also gets its bounding-box mesh and the default material. Null when
// the table is full ("Max Meshes Created!") or the arrays are empty.
KE2_API MD5MESH* iMeshFromBuffersCreate(MESHVERTEX* vertices, int vertexCount, MESHFACE* faces, int faceCount,
                                        bool computeTangentSpace, bool useComputedTangents,
                                        bool useComputedBinormals, int vertexCopies, float smoothing,
                                        bool standalone);
// Releases the mesh with its sub-parts and box mesh; clears the caller's handle. False for a bad handle.
KE2_API bool iMeshDestroy(MD5MESH*& mesh);

// count further instances for a mesh that has none yet (count >= 1); every new one starts as a copy
// of instance 0.
KE2_API void iMeshImpostersCreate(MD5MESH* mesh, int count);
// Back to instance 0 alone.
KE2_API void iMeshImpostersDestroy(MD5MESH* mesh);

// Mesh properties and transforms (instance 0) -------------------------------------------------------

KE2_API void iMeshHide(MD5MESH* mesh, bool subParts);
KE2_API void iMeshShow(MD5MESH* mesh, bool subParts);
KE2_API void iMeshAABBAutoFrustumCullingEnable(MD5MESH* mesh, bool enable, float value, float margin,
                                               bool subParts);
KE2_API void iMeshDirectionalLightEnableSet(MD5MESH* mesh, bool l0, bool l1, bool l2, bool l3, bool subParts);
KE2_API void iMeshPointLightEnableSet(MD5MESH* mesh, bool automatic, bool s0, int i0, bool s1, int i1,
                                      bool s2, int i2, bool s3, int i3, bool subParts);
KE2_API void iMeshEulerOrientationSet(MD5MESH* mesh, float x, float y, float z, bool subParts);
KE2_API void iMeshOrientationSet(MD5MESH* mesh, D3DXQUATERNION* orientation, bool subParts);
KE2_API void iMeshLocationSet(MD5MESH* mesh, D3DXVECTOR3* location, bool subParts);
KE2_API void iMeshScaleSet(MD5MESH* mesh, D3DXVECTOR3* scale, bool subParts);
KE2_API void iMeshScaleSet(MD5MESH* mesh, float scale, bool subParts);
KE2_API void iMeshColorSet(MD5MESH* mesh, D3DXVECTOR3* rgb, bool subParts);
KE2_API void iMeshCameraMotionBlurMaskEnable(MD5MESH* mesh, bool enable, bool subParts);
// Whether the mesh (and its sub-parts) keeps its motion vectors while vector motion is paused.
KE2_API void iMeshVectorMotionPauseIgnore(MD5MESH* mesh, bool ignore);
KE2_API void iMeshGlowEnable(MD5MESH* mesh, bool enable, bool subParts);
KE2_API void iMeshCameraHBAOMaskSet(MD5MESH* mesh, TEXTURE2D* texture, bool subParts);
KE2_API void iMeshShadowMapHaloBiasSet(MD5MESH* mesh, float bias, bool subParts);
KE2_API void iMeshShadowMappingAABBAutoFrustumCullingEnable(MD5MESH* mesh, bool enable, bool subParts);
// A camera handle outside the camera table is ignored.
KE2_API void iMeshAllowRenderInCameraSet(MD5MESH* mesh, CAMERA* camera, bool allow, bool subParts);
KE2_API void iMeshPreventRenderInAllCameraSet(MD5MESH* mesh, bool subParts);
KE2_API void iMeshAnimationPauseIgnore(MD5MESH* mesh, bool ignore);
KE2_API void iMeshSubSurfaceObjectTextureSet(MD5MESH* mesh, TEXTURE2D* texture);

KE2_API MD5MESH* iMeshSubPartGet(MD5MESH* mesh, int index);
KE2_API int iMeshSubPartCount(MD5MESH* mesh);
KE2_API bool iMeshIsShown(MD5MESH* mesh);
KE2_API bool iMeshIsCulled(MD5MESH* mesh);
KE2_API void iMeshOrientation(MD5MESH* mesh, D3DXQUATERNION* out);
KE2_API void iMeshLocation(MD5MESH* mesh, D3DXVECTOR3* out);
KE2_API void iMeshScale(MD5MESH* mesh, D3DXVECTOR3* out);
KE2_API void iMeshColor(MD5MESH* mesh, D3DXVECTOR3* out);
KE2_API void iMeshBoundingSphereCentreOriginal(MD5MESH* mesh, D3DXVECTOR3* out);
// Twice the scaled bounding-sphere radius.
KE2_API float iMeshBoundingSphereRadius(MD5MESH* mesh);
KE2_API bool iMeshBoundingSphereCheck(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* offset);
KE2_API void iMeshClosetPointLights(MD5MESH* mesh, int& l0, int& l1, int& l2, int& l3);

// Instance properties (imposter i is instance i + 1; i = -1 is the mesh's own instance) -------------

KE2_API void iMeshImposterHide(MD5MESH* mesh, int i, bool subParts);
KE2_API void iMeshImposterShow(MD5MESH* mesh, int i, bool subParts);
KE2_API void iMeshImposterAABBAutoFrustumCullingEnable(MD5MESH* mesh, int i, bool enable, float value,
                                                       float margin, bool subParts);
KE2_API void iMeshImposterAABBShadowMappingAutoFrustumCullingEnable(MD5MESH* mesh, int i, bool enable,
                                                                    bool subParts);
KE2_API void iMeshImposterPointLightEnableSet(MD5MESH* mesh, int i, bool automatic, bool s0, int i0, bool s1,
                                              int i1, bool s2, int i2, bool s3, int i3, bool subParts);
KE2_API void iMeshImposterEulerOrientationSet(MD5MESH* mesh, int i, float x, float y, float z, bool subParts);
KE2_API void iMeshImposterOrientationSet(MD5MESH* mesh, int i, D3DXQUATERNION* orientation, bool subParts);
KE2_API void iMeshImposterLocationSet(MD5MESH* mesh, int i, D3DXVECTOR3* location, bool subParts);
KE2_API void iMeshImposterScaleSet(MD5MESH* mesh, int i, D3DXVECTOR3* scale, bool subParts);
KE2_API void iMeshImposterScaleSet(MD5MESH* mesh, int i, float scale, bool subParts);
KE2_API void iMeshImposterColorSet(MD5MESH* mesh, int i, D3DXVECTOR3* rgb, bool subParts);
KE2_API void iMeshImposterCameraMotionBlurMaskEnable(MD5MESH* mesh, int i, bool enable, bool subParts);
KE2_API void iMeshImposterGlowEnable(MD5MESH* mesh, int i, bool enable, bool subParts);
KE2_API void iMeshImposterShadowMapHaloBiasSet(MD5MESH* mesh, int i, float bias, bool subParts);

KE2_API bool iMeshImposterIsShown(MD5MESH* mesh, int i);
KE2_API bool iMeshImposterIsCulled(MD5MESH* mesh, int i);
KE2_API void iMeshImposterOrientation(MD5MESH* mesh, int i, D3DXQUATERNION* out);
KE2_API void iMeshImposterLocation(MD5MESH* mesh, int i, D3DXVECTOR3* out);
KE2_API void iMeshImposterScale(MD5MESH* mesh, int i, D3DXVECTOR3* out);
KE2_API void iMeshImposterColor(MD5MESH* mesh, int i, D3DXVECTOR3* out);
KE2_API float iMeshImposterBoundingSphereRadius(MD5MESH* mesh, int i);
KE2_API bool iMeshImposterBoundingSphereCheck(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* offset);

// Shows at most maxCount imposters nearest to point within maxDistance and hides the others.
KE2_API void iMeshImposterDistanceBasedGroupAutoCulling(MD5MESH* mesh, D3DXVECTOR3* point, float maxDistance,
                                                        int maxCount, bool subParts);
KE2_API void iMeshOcclusionQueryEnable(MD5MESH* mesh, bool enable);
KE2_API unsigned long iMeshOcclusionQuery(MD5MESH* mesh); // the low 32 bits of the sample count

// Render states (D3D11 enumeration values pass through unchanged) ----------------------------------

KE2_API void iMeshDepthBiasSet(MD5MESH* mesh, int bias);
KE2_API void iMeshDepthBiasClampSet(MD5MESH* mesh, float clamp);
KE2_API void iMeshSlopeScaledDepthBiasSet(MD5MESH* mesh, float bias);
KE2_API void iMeshFillModeSet(MD5MESH* mesh, unsigned long fillMode);
KE2_API void iMeshCullModeSet(MD5MESH* mesh, unsigned long cullMode);
KE2_API void iMeshShadowCullModeSet(MD5MESH* mesh, unsigned long cullMode);
KE2_API void iMeshBlendEnableSet(MD5MESH* mesh, bool enable);
KE2_API void iMeshBlendModeSet(MD5MESH* mesh, unsigned long op, unsigned long source,
                               unsigned long destination);
KE2_API void iMeshBlendAlphaModeSet(MD5MESH* mesh, unsigned long op, unsigned long source,
                                    unsigned long destination);
KE2_API void iMeshDepthSortEnable(MD5MESH* mesh, bool enable);

// Clip planes ----------------------------------------------------------------------------------------

KE2_API void iMeshClipPlaneEnable(MD5MESH* mesh, bool enable);
KE2_API void iMeshClipPlaneLocationSet(MD5MESH* mesh, D3DXVECTOR3* location);
KE2_API void iMeshClipPlaneOrientationSet(MD5MESH* mesh, D3DXQUATERNION* orientation);
KE2_API void iMeshImposterClipPlaneLocationSet(MD5MESH* mesh, int i, D3DXVECTOR3* location);
KE2_API void iMeshImposterClipPlaneOrientationSet(MD5MESH* mesh, int i, D3DXQUATERNION* orientation);

// Shadow-casting flags -------------------------------------------------------------------------------

KE2_API void iMeshShadowMapCascadeEnable(MD5MESH* mesh, bool cast, bool subParts);
KE2_API void iMeshShadowMapCascadeModeSet(MD5MESH* mesh, int mode, bool subParts);
KE2_API void iMeshShadowMapPointEnable(MD5MESH* mesh, int index, bool cast, bool subParts);
KE2_API void iMeshShadowMapPointModeSet(MD5MESH* mesh, int mode, bool subParts);
KE2_API void iMeshShadowMapSpotEnable(MD5MESH* mesh, int index, bool cast, bool subParts);
KE2_API void iMeshShadowMapSpotModeSet(MD5MESH* mesh, int mode, bool subParts);
KE2_API void iMeshShadowMapTexture2DAlphaSet(MD5MESH* mesh, TEXTURE2D* texture, TEXTURE2DVIDEO* video,
                                             float threshold, bool subParts);

// Vertex and face buffers (pointers into the engine's arrays, valid while the mesh lives) -----------

KE2_API MESHVERTEX* iMeshVertexBufferOriginal(MD5MESH* mesh);
KE2_API MESHVERTEX* iMeshVertexBufferAnimated(MD5MESH* mesh);
KE2_API int iMeshVertexBufferSize(MD5MESH* mesh);
KE2_API MESHFACE* iMeshFaceBufferOriginal(MD5MESH* mesh);
KE2_API int iMeshFaceBufferSize(MD5MESH* mesh);
KE2_API void iMeshFaceBufferSet(MD5MESH* mesh, MESHFACE* faces);
KE2_API void iMeshVertexBufferSet(MD5MESH* mesh, MESHVERTEX* vertices, bool recomputeNormals,
                                  bool recomputeTangents);
// Counts above the capacity made at creation are refused.
KE2_API void iMeshBuffersResize(MD5MESH* mesh, MESHVERTEX* vertices, int vertexCount, MESHFACE* faces,
                                int faceCount, bool recomputeNormals, bool recomputeTangents);
KE2_API void iMeshVertexBufferReset(MD5MESH* mesh);

// Picking and ray casts: the nearest hit; the hit point is turned and moved by the instance (not scaled)

KE2_API bool iMeshPicked(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* hit, float* distance);
KE2_API bool iMeshPickedEx(MD5MESH* mesh, CAMERA* camera, D3DXVECTOR3* hit, D3DXVECTOR2* uv, float* distance);
KE2_API bool iMeshImposterPicked(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* hit, float* distance);
KE2_API bool iMeshImposterPickedEx(MD5MESH* mesh, int i, CAMERA* camera, D3DXVECTOR3* hit, D3DXVECTOR2* uv,
                                   float* distance);
KE2_API bool iMeshRaycast(MD5MESH* mesh, D3DXVECTOR3* origin, D3DXQUATERNION* orientation, float length,
                          D3DXVECTOR3* hit, D3DXVECTOR3* normal, float& distance, bool useAnimatedVertices);
KE2_API bool iMeshRaycastEx(MD5MESH* mesh, D3DXVECTOR3* origin, D3DXQUATERNION* orientation, float length,
                            D3DXVECTOR3* hit, D3DXVECTOR3* normal, D3DXVECTOR2* uv, float& distance,
                            bool useAnimatedVertices);
KE2_API bool iMeshImposterRaycast(MD5MESH* mesh, int i, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                                  float length, D3DXVECTOR3* hit, D3DXVECTOR3* normal, float& distance,
                                  bool useAnimatedVertices);
KE2_API bool iMeshImposterRaycastEx(MD5MESH* mesh, int i, D3DXVECTOR3* origin, D3DXQUATERNION* orientation,
                                    float length, D3DXVECTOR3* hit, D3DXVECTOR3* normal, D3DXVECTOR2* uv,
                                    float& distance, bool useAnimatedVertices);

// Binary mesh files ----------------------------------------------------------------------------------
// Each reads or writes folder + base name + ".bin" of the path given (a\b\c.md5mesh names a\b\c.bin).

// Writes the mesh's parts, skinning data and joints; nothing for a bad handle, no result.
KE2_API void iMeshToBinarySave(MD5MESH* mesh, char* path);
// Loads a mesh with its sub-parts, box meshes and default material. Null when the path itself does
// not exist (no message) and, after "can't read file", for a short or inconsistent file.
KE2_API MD5MESH* iMeshFromBinaryCreate(char* path);
// Extracts item.extension beside the archive (kept when already there), loads it with
// iMeshFromBinaryCreate and, when asked, deletes the extracted file again (never a file that was
// there before the call).
KE2_API MD5MESH* iMeshFromBinaryFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                              bool deleteExtracted);

// md5mesh files, mesh copies, bones, OBJ export and Assimp import -----------------------------------

struct MD5MESHBONE;

// Loads an md5mesh file: the first mesh block is the returned mesh, each further block a sub-part.
// smoothing 0..1 runs from faceted to smooth. Null after "file not found" or "can't read file".
KE2_API MD5MESH* iMeshCreate(char* path, float smoothing);
// As iMeshCreate with one smoothing per block, the list ended by 0.0; blocks past its end take the
// last entry.
KE2_API MD5MESH* iMeshCreateEx(char* path, float* smoothing);
// An independent copy of a loaded main mesh with new sub-parts, box meshes and bones.
KE2_API MD5MESH* iMeshFromMeshCreate(MD5MESH* mesh);
// Extract item.extension beside the archive (kept when already there), load it and, when asked,
// delete the extracted file again (never a file that was there before the call).
KE2_API MD5MESH* iMeshFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                    bool deleteAfter, float smoothing);
KE2_API MD5MESH* iMeshFromZipCreateEx(char* archivePath, char* itemName, char* extension, char* password,
                                      bool deleteAfter, float* smoothing);

// Sub-surface objects: a mesh from the loader named, drawn only by the sub-surface thickness pass,
// with the emissive material (sub-parts included); the first one makes the thickness map. texture
// is the mesh's thickness texture (null keeps none): the plain and binary creates store it as
// given, the copy and zip creates only a live 2D texture (else none). Null when the loader fails.
KE2_API MD5MESH* iMeshSubSurfaceObjectCreate(char* path, TEXTURE2D* texture, float smoothing);
KE2_API MD5MESH* iMeshSubSurfaceObjectFromMeshCreate(MD5MESH* mesh, TEXTURE2D* texture);
KE2_API MD5MESH* iMeshSubSurfaceObjectFromZipCreate(char* archivePath, char* itemName, char* extension,
                                                    char* password, bool deleteExtracted, TEXTURE2D* texture,
                                                    float smoothing);
KE2_API MD5MESH* iMeshSubSurfaceObjectFromBinaryCreate(char* path, TEXTURE2D* texture);
KE2_API MD5MESH* iMeshSubSurfaceObjectFromBinaryFromZipCreate(char* archivePath, char* itemName,
                                                              char* extension, char* password,
                                                              bool deleteExtracted, TEXTURE2D* texture);

// Bones: one per joint of a loaded mesh, made by the loaders. The queries and setters do nothing
// for a bad bone or one whose mesh is gone.
KE2_API MD5MESHBONE* iMeshBoneCreate(MD5MESH* mesh, int joint); // joint clamped to the mesh's joints
// The first joint of that name (case-sensitive), else the last joint.
KE2_API MD5MESHBONE* iMeshBoneCreateByName(MD5MESH* mesh, char* name);
KE2_API int iMeshBoneCount(MD5MESH* mesh);
KE2_API int iMeshBoneParentId(MD5MESHBONE* bone);
KE2_API float iMeshBoneOrigDistanceToParent(MD5MESHBONE* bone);
KE2_API void iMeshBoneName(MD5MESHBONE* bone, char name[260]); // "NULL" for a bad bone
KE2_API void iMeshBoneOrientation(MD5MESHBONE* bone, D3DXQUATERNION* out);
KE2_API void iMeshBoneLocation(MD5MESHBONE* bone, D3DXVECTOR3* out);
KE2_API void iMeshImposterBoneOrientation(MD5MESHBONE* bone, int instance, D3DXQUATERNION* out);
KE2_API void iMeshImposterBoneLocation(MD5MESHBONE* bone, int instance, D3DXVECTOR3* out);
// One-frame overrides for the next skinning; the joint's world placement changes at once.
KE2_API void iMeshBoneOrientationSet(MD5MESHBONE* bone, D3DXQUATERNION* orientation);
KE2_API void iMeshBoneLocationSet(MD5MESHBONE* bone, D3DXVECTOR3* location);

// Writes folder + base name + ".obj" and ".mtl" of path: positions with z negated, v flipped, one
// material with the diffuse map textureName.textureExtension.
KE2_API void iMeshToOBJSave(MD5MESH* mesh, char* path, char* textureName, char* textureExtension,
                            bool useAnimatedVertices);
// Any format Assimp reads: every mesh of the file becomes a part (the first the returned mesh),
// positions, first texture channel and triangles only; normals and tangents computed.
KE2_API MD5MESH* iMeshFromAssimpCreate(char* path, float smoothing);
KE2_API MD5MESH* iMeshFromAssimpFromZipCreate(char* archivePath, char* itemName, char* extension,
                                              char* password, bool deleteAfter, float smoothing);

// Skeletal animations, animation sets and playback ---------------------------------------------------
// An animation (md5anim text or the engine's binary animation file) is not played itself: adding it
// to a mesh copies it in as one of the mesh's animation sets. A mesh plays from the second logic
// frame end after a set was added; the CPU skinning runs at every logic frame end.

struct MD5ANIM;

// Loads an md5anim file; null after "can't read md5anim file" (missing or malformed file) or a full
// table ("Max Mesh Anims Created.").
KE2_API MD5ANIM* iAnimationCreate(char* path);
// Frees the slot and clears the caller's handle; meshes keep their copies. False for a bad handle.
KE2_API bool iAnimationDestroy(MD5ANIM*& animation);
// Extracts item.extension beside the archive (kept when already there), loads it with
// iAnimationCreate and, when asked, deletes the extracted file again (never one that was there).
KE2_API MD5ANIM* iAnimationFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                         bool deleteExtracted);
// Binary animation files: folder + base name + ".bin" of the path given. Saving writes nothing for
// a bad handle and reports nothing; loading needs the path itself to exist.
KE2_API void iAnimationToBinarySave(MD5ANIM* animation, char* path);
KE2_API MD5ANIM* iAnimationFromBinaryCreate(char* path);
KE2_API MD5ANIM* iAnimationFromBinaryFromZipCreate(char* archivePath, char* itemName, char* extension,
                                                   char* password, bool deleteExtracted);

// Sets are numbered from 0 in the order added; a set's name is its animation's name. A set whose
// joint count differs from the mesh's, or without frames, is not added.
KE2_API void iMeshAnimationSetAdd(MD5MESH* mesh, MD5ANIM* animation);
// Removes the first set named as the animation; a running transition ends. The last set's removal
// restores the bind pose.
KE2_API void iMeshAnimationSetRemove(MD5MESH* mesh, MD5ANIM* animation);
KE2_API void iMeshAnimationBlendParentRelative(MD5MESH* mesh, bool on);
KE2_API void iMeshAnimationSpeedSet(MD5MESH* mesh, float speed);
// Seconds into the current set (not clamped); playback restarts at 0 from the length on and plays a
// negative time counted back from the end.
KE2_API void iMeshAnimationTimeSet(MD5MESH* mesh, float time);
KE2_API float iMeshAnimationTime(MD5MESH* mesh);
KE2_API float iMeshAnimationSetLength(MD5MESH* mesh, int set);
KE2_API int iMeshAnimationSetCount(MD5MESH* mesh);
KE2_API unsigned long iMeshAnimationSetCurrentId(MD5MESH* mesh);
// name: 260 characters; an empty text for a set number out of range.
KE2_API void iMeshAnimationSetName(MD5MESH* mesh, int set, char* name);
// The last set of that name; all bits set when none.
KE2_API unsigned long iMeshAnimationSetId(MD5MESH* mesh, char* name);
// Blends from the current pose into frame 0 of the set over 1 / blendSpeed seconds (0 .. 60; 0
// switches at once). Ignored while a transition runs or the speed is not above 0.
KE2_API void iMeshAnimationSetByIdSet(MD5MESH* mesh, int set, float blendSpeed);
KE2_API bool iMeshAnimationBoneSkinning(MD5MESH* mesh);
