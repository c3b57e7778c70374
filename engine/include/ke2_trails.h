// Ribbon trails: a chain of nodes laid along a moving emitter, drawn as an ordinary mesh with one of
// the mesh shader techniques; nodes age, fade and are recycled near the node limit, and each node
// keeps a sector number for the closest-node queries.
//
// A handle is its slot number; a null, destroyed or unknown handle makes every call a no-op (false,
// 0 or null results).
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct TEXTURE2D;
struct TRAIL;

// nodeLimit is clamped to 500..16000, sectorCount to at least 1. Null when the table is full.
KE2_API TRAIL* iTrailCreate(int nodeLimit, float width, float offset, bool doubleSided, bool fade,
                            bool widthFade, bool delay, float delayTime, bool trimMode, int sectorCount);
KE2_API bool iTrailDestroy(TRAIL*& trail);
// No nodes, the mesh hidden; the settings stay.
KE2_API void iTrailReset(TRAIL* trail);
KE2_API void iTrailDelayTimerReset(TRAIL* trail);
// The emitter state the next logic frame turns into nodes (mode 0: nodes take the orientation given).
KE2_API void iTrailEmit(TRAIL* trail, D3DXVECTOR3* location, D3DXQUATERNION* orientation, float roll,
                        int mode, bool spacingByDistance, float nodeSpacing, float fadeTime, int sector,
                        bool emitting);

// 0..12: the trail variant of the emissive technique, then the emissive, smooth, normal-map and
// displacement techniques with their AB and AB map-blend variants.
KE2_API void iTrailShaderSet(TRAIL* trail, int mode);
KE2_API void iTrailWidthMultiplySet(TRAIL* trail, float multiplier);
KE2_API void iTrailColorSet(TRAIL* trail, D3DXVECTOR3* color);
KE2_API void iTrailColor(TRAIL* trail, D3DXVECTOR3* out);
KE2_API void iTrailAlphaToleranceSet(TRAIL* trail, float tolerance);
// 0 alpha blend, 1 additive; other values are ignored.
KE2_API void iTrailRenderModeSet(TRAIL* trail, int mode);
KE2_API void iTrailDirectionalLightEnableSet(TRAIL* trail, bool l0, bool l1, bool l2, bool l3);
KE2_API void iTrailPointLightEnableSet(TRAIL* trail, bool automatic, bool s0, int i0, bool s1, int i1,
                                       bool s2, int i2, bool s3, int i3);
KE2_API void iTrailWireFrameModeEnable(TRAIL* trail, bool enable);
KE2_API void iTrailInvertTextureCoord(TRAIL* trail, bool invert);
KE2_API void iTrailDiffuseMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b);
KE2_API void iTrailNormalMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b);
KE2_API void iTrailSpecularMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b);
KE2_API void iTrailDisplacementMapTextureSet(TRAIL* trail, TEXTURE2D* a, TEXTURE2D* b);
KE2_API void iTrailBlendMapTextureSet(TRAIL* trail, TEXTURE2D* blend);
KE2_API MD5MESH* iTrailMeshGet(TRAIL* trail);
// The index of the newest node (0 before the first emission).
KE2_API int iTrailNodeCount(TRAIL* trail);

// Node queries. Indices are clamped to 0 .. the newest node.
KE2_API void iTrailNodeLocation(TRAIL* trail, int index, D3DXVECTOR3* out);
KE2_API void iTrailNodeOrientation(TRAIL* trail, int index, D3DXQUATERNION* out);
KE2_API int iTrailNodeSectorIndex(TRAIL* trail, int index);
KE2_API void iTrailClosestNodesCanBeFound(TRAIL* trail, bool enable);
// The two adjacent nodes of one strip nearest the location among the sector's nodes, with their
// ribbon edge points; distance is the length of the segment between them.
KE2_API bool iTrailClosestTwoNodesInSectorToLocation(TRAIL* trail, int sector, D3DXVECTOR3* location,
                                                     int& node1, D3DXVECTOR3* node1Inner,
                                                     D3DXVECTOR3* node1Outer, int& node2,
                                                     D3DXVECTOR3* node2Inner, D3DXVECTOR3* node2Outer,
                                                     float& distance);
KE2_API void iTrailClosestTwoNodesFromAllInSectorToLocation(int sector, D3DXVECTOR3* location, TRAIL*& trail,
                                                            int& node1, D3DXVECTOR3* node1Inner,
                                                            D3DXVECTOR3* node1Outer, int& node2,
                                                            D3DXVECTOR3* node2Inner, D3DXVECTOR3* node2Outer,
                                                            float& distance);
