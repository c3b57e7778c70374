// Sprites: textured quads drawn over one camera's view after its scene, with instances.
//
// Locations are in screen units of the sprite's camera viewport: 32 wide and 24 high, x right, y
// up, the origin at the centre; -32..32 and -24..24 are accepted (one viewport beyond each edge)
// and stored divided by 16 and 12, so iSpriteLocation gives -2..2. A sprite of scale (sx, sy) is
// sx by sy units large. Instance i of a sprite is addressed by its index from 0. A null, destroyed
// or unknown handle makes every call a no-op (getters leave their output alone, queries give false
// or 0).
#pragma once
#include "ke2_types.h"

struct CAMERA;
struct SPRITE;
struct TEXTURE2D;

// Null with a message box when the camera is null, the table is full or no mesh slot is left.
// The sprite starts hidden; a null texture draws the default diffuse map.
KE2_API SPRITE* iSpriteCreate(TEXTURE2D* texture, CAMERA* camera);
KE2_API bool iSpriteDestroy(SPRITE*& sprite);

KE2_API void iSpriteShow(SPRITE* sprite);
KE2_API void iSpriteHide(SPRITE* sprite);
KE2_API bool iSpriteIsShown(SPRITE* sprite);
// Degrees about the view axis.
KE2_API void iSpriteOrientationSet(SPRITE* sprite, float angle);
KE2_API void iSpriteLocationSet(SPRITE* sprite, D3DXVECTOR2* location);
KE2_API void iSpriteLocation(SPRITE* sprite, D3DXVECTOR2* out);
KE2_API void iSpriteScaleSet(SPRITE* sprite, D3DXVECTOR2* scale);
KE2_API void iSpriteScale(SPRITE* sprite, D3DXVECTOR2* out);
KE2_API void iSpriteColorSet(SPRITE* sprite, D3DXVECTOR4* color);
KE2_API void iSpriteColor(SPRITE* sprite, D3DXVECTOR4* out);
// Drawn from the end of the next logic frame on; null accepted.
KE2_API void iSpriteTextureSet(SPRITE* sprite, TEXTURE2D* texture);
KE2_API void iSpriteTileCountSet(SPRITE* sprite, D3DXVECTOR2* count);
KE2_API void iSpriteUVGridSet(SPRITE* sprite, D3DXVECTOR2* grid);
KE2_API void iSpriteUVGridPosSet(SPRITE* sprite, D3DXVECTOR2* position);
// The render states of the sprite's quad, as the iMesh setters of the same names.
KE2_API void iSpriteDepthBiasSet(SPRITE* sprite, int bias);
KE2_API void iSpriteDepthBiasClampSet(SPRITE* sprite, float clamp);
KE2_API void iSpriteSlopeScaledDepthBiasSet(SPRITE* sprite, float bias);
KE2_API void iSpriteFillModeSet(SPRITE* sprite, unsigned long mode);
KE2_API void iSpriteCullModeSet(SPRITE* sprite, unsigned long mode);
KE2_API void iSpriteBlendEnableSet(SPRITE* sprite, bool enable);
KE2_API void iSpriteBlendModeSet(SPRITE* sprite, unsigned long op, unsigned long source,
                                 unsigned long destination);
KE2_API void iSpriteBlendAlphaModeSet(SPRITE* sprite, unsigned long op, unsigned long source,
                                      unsigned long destination);
KE2_API void iSpriteOcclusionQueryEnable(SPRITE* sprite, bool enable);
KE2_API unsigned long iSpriteOcclusionQuery(SPRITE* sprite);
// The mouse is over the sprite's rectangle inside its camera's viewport (the sprite must be shown).
KE2_API bool iSpritePicked(SPRITE* sprite);

KE2_API void iSpriteImpostersCreate(SPRITE* sprite, int count);
KE2_API void iSpriteImpostersDestroy(SPRITE* sprite);
KE2_API void iSpriteImposterShow(SPRITE* sprite, int i);
KE2_API void iSpriteImposterHide(SPRITE* sprite, int i);
KE2_API bool iSpriteImposterIsShown(SPRITE* sprite, int i);
KE2_API void iSpriteImposterOrientationSet(SPRITE* sprite, int i, float angle);
KE2_API void iSpriteImposterScaleSet(SPRITE* sprite, int i, D3DXVECTOR2* scale);
KE2_API void iSpriteImposterScale(SPRITE* sprite, int i, D3DXVECTOR2* out);
KE2_API void iSpriteImposterLocationSet(SPRITE* sprite, int i, D3DXVECTOR2* location);
KE2_API void iSpriteImposterLocation(SPRITE* sprite, int i, D3DXVECTOR2* out);
KE2_API void iSpriteImposterColorSet(SPRITE* sprite, int i, D3DXVECTOR4* color);
KE2_API void iSpriteImposterColor(SPRITE* sprite, int i, D3DXVECTOR4* out);
KE2_API void iSpriteImposterTileCountSet(SPRITE* sprite, int i, D3DXVECTOR2* count);
KE2_API void iSpriteImposterUVGridSet(SPRITE* sprite, int i, D3DXVECTOR2* grid);
KE2_API void iSpriteImposterUVGridPosSet(SPRITE* sprite, int i, D3DXVECTOR2* position);
// Tests the instance's rectangle whether or not the instance itself is shown.
KE2_API bool iSpriteImposterPicked(SPRITE* sprite, int i);
