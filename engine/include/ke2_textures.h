// Textures: 2D, cube and volume textures loaded from image files (DDS, PNG, JPEG, BMP, TGA...), each
// with its own sampler, and the density maps derived from 2D height maps.
//
// A handle is its slot number; a null, destroyed or unknown handle makes every call a no-op (queries
// leave their outputs untouched, paths read "NULL"). Failures show the engine's message box and give
// the null handle.
#pragma once
#include "ke2_types.h"

struct MD5MESH;
struct TEXTURE2D;
struct TEXTURECUBE;
struct TEXTURE3D;

KE2_API TEXTURE2D* iTexture2DCreate(char* path);
// Extracts itemName.extension beside the archive (unless that file exists), loads it and, when asked,
// deletes the extracted file again.
KE2_API TEXTURE2D* iTexture2DFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                           bool deleteAfterLoad);
// False for a handle that is not a live texture (a fluid surface's map is its owner's to free).
KE2_API bool iTexture2DDestroy(TEXTURE2D*& texture);
// Sampler settings (D3D11 numbers); the maximum anisotropy is clamped to 0..16.
KE2_API void iTexture2DAnisotropicMaxLevelSet(TEXTURE2D* texture, int level);
KE2_API void iTexture2DMinMagMipFilterModeSet(TEXTURE2D* texture, unsigned long filter);
KE2_API void iTexture2DModeSet(TEXTURE2D* texture, unsigned long addressMode);
KE2_API void iTexture2DLODSet(TEXTURE2D* texture, float minLod, float maxLod, float bias);
KE2_API void iTexture2DBorderColorSet(TEXTURE2D* texture, D3DXVECTOR4* color);
KE2_API void iTexture2DDimensions(TEXTURE2D* texture, int& width, int& height);
// The file the texture came from, at most 259 characters, or "NULL".
KE2_API void iTexture2DFilePath(TEXTURE2D* texture, char* out);

// A density map of a 32-bit height map (height in the top byte): large where the surface bends. path
// "NULL" saves nothing; any other path receives the map as DDS.
KE2_API TEXTURE2D* iTexture2DDensityMapCreate(TEXTURE2D* heightMap, char* path);
// Per triangle of the mesh, the highest density along each edge in texture space and the highest of
// the three: four floats per face in a buffer that shaders read by triangle number.
KE2_API TEXTURE2D* iTexture2DMeshDensityBufferCreate(MD5MESH* mesh, TEXTURE2D* densityMap);

// Cube maps from six-face files.
KE2_API TEXTURECUBE* iTextureCubeCreate(char* path);
KE2_API TEXTURECUBE* iTextureCubeFromZipCreate(char* archivePath, char* itemName, char* extension,
                                               char* password, bool deleteAfterLoad);
KE2_API bool iTextureCubeDestroy(TEXTURECUBE*& texture);
KE2_API void iTextureCubeAnisotropicMaxLevelSet(TEXTURECUBE* texture, int level);
KE2_API void iTextureCubeMinMagMipFilterModeSet(TEXTURECUBE* texture, unsigned long filter);
KE2_API void iTextureCubeModeSet(TEXTURECUBE* texture, unsigned long addressMode);
KE2_API void iTextureCubeLODSet(TEXTURECUBE* texture, float minLod, float maxLod, float bias);
KE2_API void iTextureCubeBorderColorSet(TEXTURECUBE* texture, D3DXVECTOR4* color);
// The size of one face.
KE2_API void iTextureCubeDimensions(TEXTURECUBE* texture, int& width, int& height);
KE2_API void iTextureCubeFilePath(TEXTURECUBE* texture, char* out);

// Volume textures.
KE2_API TEXTURE3D* iTexture3DCreate(char* path);
KE2_API bool iTexture3DDestroy(TEXTURE3D*& texture);
KE2_API void iTexture3DAnisotropicMaxLevelSet(TEXTURE3D* texture, int level);
KE2_API void iTexture3DMinMagMipFilterModeSet(TEXTURE3D* texture, unsigned long filter);
KE2_API void iTexture3DModeSet(TEXTURE3D* texture, unsigned long addressMode);
KE2_API void iTexture3DLODSet(TEXTURE3D* texture, float minLod, float maxLod, float bias);
KE2_API void iTexture3DBorderColorSet(TEXTURE3D* texture, D3DXVECTOR4* color);
KE2_API void iTexture3DDimensions(TEXTURE3D* texture, int& width, int& height, int& depth);
KE2_API void iTexture3DFilePath(TEXTURE3D* texture, char* out);
