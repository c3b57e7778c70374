// The textures that live for the whole run of the game: HUD and menu sprite images, the two bike
// models' maps, their wheels, the engine flame, shadow and pickup textures, the weapon and effect
// textures and the environment cube the reflective track meshes take. Created on the first game
// frame, re-filtered after a Video settings change, destroyed at exit; everyone else only reads.
#pragma once

struct TEXTURE2D;
struct TEXTURECUBE;

namespace drovane {

// Sprite images, in their creation order.
enum GameSprite {
    kSpriteHudFrame,
    kSpriteLockOn0,
    kSpriteLockOn1,
    kSpriteLockOn2,
    kSpriteMenuText,
    kSpriteMenuSetting,
    kSpriteMenuSlider,
    kSpriteMenuTopBanner,
    kSpriteUpgrade0,
    kSpriteUpgrade1,
    kSpriteUpgrade2,
    kSpriteUpgrade3,
    kSpriteUpgradeBottom,
    kSpriteLoadingScreen,
    kSpriteControlsGamepad,
    kSpriteControlsKeyboard,
    kSpriteUtilityFrame0,
    kSpriteUtilityFrame1,
    kSpriteSecondaryFrame0,
    kSpriteSecondaryFrame1,
    kSpriteUtilityIcon0,                             // by UtilityKind 0-3
    kSpriteSecondaryIcon0 = kSpriteUtilityIcon0 + 4, // by SecondaryWeapon 0-3
    kSpriteScoreboard = kSpriteSecondaryIcon0 + 4,
    kGameSpriteCount
};
static_assert(kGameSpriteCount == 29);

enum BikeMapKind { kBikeDiffuse, kBikeNormal, kBikeSpecular, kBikeReflection, kBikeEmissive, kBikeMapKinds };
constexpr int kBikeModels = 2;
constexpr int kWheelKinds = 8;
enum EngineTexture { kEngineDiffuse, kEngineNormal, kEngineEmissive, kEngineTextureCount };
constexpr int kWeaponTextureCount = 29;

extern TEXTURE2D* gGameSprites[kGameSpriteCount];
extern TEXTURE2D* gBikeTextures[kBikeMapKinds][kBikeModels];
extern TEXTURE2D* gBikeShieldTexture;
extern TEXTURE2D* gBikeHeadlightTextures[2]; // B and C
extern TEXTURE2D* gBikeTrailTexture;
extern TEXTURECUBE* gEnvironmentCube;
extern TEXTURE2D* gWheelTextures[kWheelKinds][kBikeModels];
extern TEXTURE2D* gWheelGlowTexture;
extern TEXTURE2D* gEngineTextures[kEngineTextureCount];
extern TEXTURE2D* gShadowTexture;
extern TEXTURE2D* gWeaponTextures[kWeaponTextureCount];
extern TEXTURE2D* gEnergyPickupTexture;

void TextureGlobalsInit();
void GameTexturesCreate();
// Re-applies every registry sampler from the current anisotropy settings; nothing is reloaded.
void GameTexturesFilterApply();
void GameTexturesDestroy();

// The registry's sampler rule for a tiling 2D texture (also used by the track's cloud textures).
void TextureWrapFilterApply(TEXTURE2D* texture);

} // namespace drovane
