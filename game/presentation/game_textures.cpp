/*
 * Fills the global texture pointers from path tables and gives each texture a filter and an
 * addressing rule. The tables share their index with the pointer arrays, so an entry's position
 * decides which pointer receives the image. Filters are grouped into one helper per set, which
 * lets the first load and a later settings change apply the same rules. TextureGlobalsInit has to
 * come before GameTexturesCreate, and GameTexturesFilterApply and GameTexturesDestroy work on what
 * the create step stored. Sampler choices read the anisotropy globals at the moment of the call.
 */
#include "presentation/game_textures.h"

#include "frontend/settings_file.h"

#include "ke2_textures.h"

#include <cfloat>
#include <string>

namespace drovane {

TEXTURE2D* gGameSprites[kGameSpriteCount];
TEXTURE2D* gBikeTextures[kBikeMapKinds][kBikeModels];
TEXTURE2D* gBikeShieldTexture;
TEXTURE2D* gBikeHeadlightTextures[2];
TEXTURE2D* gBikeTrailTexture;
TEXTURECUBE* gEnvironmentCube;
TEXTURE2D* gWheelTextures[kWheelKinds][kBikeModels];
TEXTURE2D* gWheelGlowTexture;
TEXTURE2D* gEngineTextures[kEngineTextureCount];
TEXTURE2D* gShadowTexture;
TEXTURE2D* gWeaponTextures[kWeaponTextureCount];
TEXTURE2D* gEnergyPickupTexture;

namespace {

// D3D11 filter and address numbers the engine takes as they stand.
constexpr unsigned long kFilterAnisotropic = 85, kFilterLinearMinPointMagMip = 16, kFilterLinear = 21;
constexpr unsigned long kAddressWrap = 1, kAddressClamp = 3, kAddressBorder = 4;

// Order must follow GameSprite: index 20 is the shield icon for kSpriteUtilityIcon0 and 24 the
// missile icon for kSpriteSecondaryIcon0. The array size is fixed, so a forgotten entry still
// compiles as a null pointer at the end, and building a std::string from null is undefined.
const char* const kSpritePaths[kGameSpriteCount] = {
    "drovane_res\\sprites\\hud\\hud1.dds",
    "drovane_res\\sprites\\hud\\Target_1.dds",
    "drovane_res\\sprites\\hud\\Target_2.dds",
    "drovane_res\\sprites\\hud\\Target_3.dds",
    "drovane_res\\sprites\\menu\\text_main.dds",
    "drovane_res\\sprites\\menu\\text_setting_test.dds",
    "drovane_res\\sprites\\menu\\text_slider.dds",
    "drovane_res\\sprites\\menu\\top_banner_highlight.dds",
    "drovane_res\\sprites\\menu\\upgrade0.dds",
    "drovane_res\\sprites\\menu\\upgrade1.dds",
    "drovane_res\\sprites\\menu\\upgrade2.dds",
    "drovane_res\\sprites\\menu\\upgrade3.dds",
    "drovane_res\\sprites\\menu\\upgrade_bottom.dds",
    "drovane_res\\sprites\\loading\\loadingscreen.dds",
    "drovane_res\\sprites\\menu\\controls_xbox.dds",
    "drovane_res\\sprites\\menu\\controls_keyboard.dds",
    "drovane_res\\sprites\\hud\\utility_0.dds",
    "drovane_res\\sprites\\hud\\utility_1.dds",
    "drovane_res\\sprites\\hud\\secondary_0.dds",
    "drovane_res\\sprites\\hud\\secondary_1.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\utility_shield.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\utility_autopilot.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\utility_doubledamage.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\utility_warp.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\secondary_missile.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\secondary_shoxwave.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\secondary_emburst.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\secondary_rail.dds",
    "drovane_res\\sprites\\hud\\scoreboard.dds",
};

// Indexed by model; the same names serve the bike maps and the wheels.
const char* const kBikeFolders[kBikeModels] = {"bike_arvo", "bike_tesk"};

// Bike map kind: the map folder and the file in the model's folder ("" for the reflection map,
// which is one file named after the model).
const char* const kBikeMapFolders[kBikeMapKinds] = {"diffuse_map", "normal_map", "specular_map",
                                                    "reflect_map", "emissive_map"};
const char* const kBikeMapFiles[kBikeMapKinds] = {"dm.dds", "nm.dds", "spec.dds", "", "em.dds"};

// Kinds 0-2 are the plain maps, 3-5 their blurred versions, 6 and 7 the emissive pair. Each entry
// must line up with the folder at the same index in kWheelFolders.
const char* const kWheelFiles[kWheelKinds] = {"wheeldm.dds",     "wheelnm.dds",     "wheelspec.dds",
                                              "wheeldmblur.dds", "wheelnmblur.dds", "wheelspecblur.dds",
                                              "wheelem.dds",     "wheelemblur.dds"};
const char* const kWheelFolders[kWheelKinds] = {"diffuse_map",  "normal_map",  "specular_map",
                                                "diffuse_map",  "normal_map",  "specular_map",
                                                "emissive_map", "emissive_map"};

const char* const kEnginePaths[kEngineTextureCount] = {"drovane_res\\textures\\diffuse_map\\engine\\dm.dds",
                                                       "drovane_res\\textures\\normal_map\\engine\\nm.dds",
                                                       "drovane_res\\textures\\emissive_map\\engine\\em.dds"};

struct WeaponTextureEntry {
    const char* path; // under drovane_res\textures
    // True picks clamped addressing in WeaponFilters, false tiling.
    bool clamp;
};
// Entry i describes gWeaponTextures[i], both its file and its addressing, so reordering rows
// changes which image users of an index get.
const WeaponTextureEntry kWeaponEntries[kWeaponTextureCount] = {
    {"shadow_map\\target_A.dds", true},
    {"emissive_map\\alpha_blank.dds", false},
    {"shadow_map\\energy_B.dds", false},
    {"shadow_map\\energy_C.dds", true},
    {"emissive_map\\weapons\\charge_B.dds", false},
    {"emissive_map\\weapons\\charge_C.dds", true},
    {"emissive_map\\weapons\\P_EMBurst_emi.dds", false},
    {"emissive_map\\weapons\\P_Primary_emi.dds", false},
    {"diffuse_map\\weapons\\P_Missile_0_dif.dds", false},
    {"normal_map\\weapons\\P_Missile_0_nor.dds", false},
    {"specular_map\\weapons\\P_Missile_0_spe.dds", false},
    {"emissive_map\\weapons\\P_Missile_1_emi.dds", false},
    {"emissive_map\\weapons\\P_Shoxwave_emiA.dds", false},
    {"emissive_map\\weapons\\P_Shoxwave_emiB.dds", false},
    {"emissive_map\\weapons\\P_Shoxwave_emiC.dds", false},
    {"diffuse_map\\weapons\\P_Explosion_0_dif.dds", false},
    {"normal_map\\weapons\\P_Explosion_0_nor.dds", false},
    {"emissive_map\\weapons\\P_Explosion_1_emi.dds", true},
    {"diffuse_map\\weapons\\U_Warp_0_dif.dds", false},
    {"normal_map\\weapons\\U_Warp_0_nor.dds", false},
    {"emissive_map\\weapons\\U_Warp_1_emi.dds", true},
    {"emissive_map\\weapons\\U_DoubleD_emi.dds", false},
    {"emissive_map\\weapons\\U_AutoP_0_emi.dds", false},
    {"emissive_map\\weapons\\U_AutoP_1_emi.dds", true},
    {"emissive_map\\weapons\\P_Rail_emi.dds", false},
    {"emissive_map\\particle\\explosion.dds", true},
    {"emissive_map\\particle\\weaponemission.dds", true},
    {"emissive_map\\weapons\\ShieldInv_B.dds", false},
    {"emissive_map\\weapons\\ShieldInv_C.dds", false},
};

const std::string kTextures = "drovane_res\\textures\\";

// Takes the string by value so that data() yields a writable buffer of its own, alive until the
// create call returns.
TEXTURE2D* Load(std::string path) {
    return iTexture2DCreate(path.data());
}

// Kind 0 with model 1 gives drovane_res\textures\diffuse_map\bike_tesk\dm.dds. The reflection map
// has no model folder, so model 0 gives drovane_res\textures\reflect_map\bike_arvo.dds.
std::string BikeMapPath(int kind, int model) {
    if (kind == kBikeReflection) return kTextures + "reflect_map\\" + kBikeFolders[model] + ".dds";
    return kTextures + kBikeMapFolders[kind] + "\\" + kBikeFolders[model] + "\\" + kBikeMapFiles[kind];
}

// The maximum level is written only when anisotropy is on; otherwise the caller's fallback filter
// is used. Nothing watches the settings, so a change shows only once the filters are applied
// again.
void AnisotropyOrFallback(TEXTURE2D* texture, unsigned long fallback) {
    if (gAnisotropyEnable) {
        iTexture2DMinMagMipFilterModeSet(texture, kFilterAnisotropic);
        iTexture2DAnisotropicMaxLevelSet(texture, gAnisotropyLevel);
    } else {
        iTexture2DMinMagMipFilterModeSet(texture, fallback);
    }
}

// Common rule for the non-sprite 2D textures, which differ only in addressing. Without anisotropy
// they magnify and pick mips by point sampling. The level range stops at 4, so a 1024-pixel map is
// sampled no smaller than 64 pixels (1024 / 16).
void Filter2D(TEXTURE2D* texture, unsigned long address) {
    AnisotropyOrFallback(texture, kFilterLinearMinPointMagMip);
    iTexture2DModeSet(texture, address);
    iTexture2DLODSet(texture, 0.0f, 4.0f, 0.0f);
}

void ClampFilterApply(TEXTURE2D* texture) {
    Filter2D(texture, kAddressClamp);
}

// Sprites fall back to full linear filtering, unlike the 2D maps. Border addressing with a zero
// colour makes samples outside the 0-1 range fully transparent, where clamping would smear the
// edge pixels and wrapping would show the opposite side.
void SpriteFilterApply(TEXTURE2D* texture) {
    if (gAnisotropyEnable) {
        iTexture2DAnisotropicMaxLevelSet(texture, gAnisotropyLevel);
        iTexture2DMinMagMipFilterModeSet(texture, kFilterAnisotropic);
    } else {
        iTexture2DMinMagMipFilterModeSet(texture, kFilterLinear);
    }
    iTexture2DModeSet(texture, kAddressBorder);
    D3DXVECTOR4 transparent(0.0f, 0.0f, 0.0f, 0.0f);
    iTexture2DBorderColorSet(texture, &transparent);
}

// Cube textures have their own engine calls, so the sampler rule is repeated here. FLT_MAX leaves
// the whole mip chain available, in contrast to the limit of 4 in Filter2D.
void CubeFilterApply(TEXTURECUBE* cube) {
    if (gAnisotropyEnable) {
        iTextureCubeAnisotropicMaxLevelSet(cube, gAnisotropyLevel);
        iTextureCubeMinMagMipFilterModeSet(cube, kFilterAnisotropic);
    } else {
        iTextureCubeMinMagMipFilterModeSet(cube, kFilterLinear);
    }
    iTextureCubeModeSet(cube, kAddressClamp);
    iTextureCubeLODSet(cube, 0.0f, FLT_MAX, 0.0f);
}

void SpriteFilters() {
    for (TEXTURE2D* t : gGameSprites)
        SpriteFilterApply(t);
}

// Addressing depends on the model here: model 0's maps clamp and model 1's tile. A third model
// would need its own line, as the loop names both indices directly.
void BikeFilters() {
    for (int kind = 0; kind < kBikeMapKinds; ++kind) {
        ClampFilterApply(gBikeTextures[kind][0]);
        TextureWrapFilterApply(gBikeTextures[kind][1]);
    }
    TextureWrapFilterApply(gBikeShieldTexture);
    for (TEXTURE2D* t : gBikeHeadlightTextures)
        TextureWrapFilterApply(t);
    TextureWrapFilterApply(gBikeTrailTexture);
    CubeFilterApply(gEnvironmentCube);
}

// Wheels tile for both models, unlike the body maps.
void WheelFilters() {
    for (auto& kind : gWheelTextures)
        for (TEXTURE2D* t : kind)
            TextureWrapFilterApply(t);
    TextureWrapFilterApply(gWheelGlowTexture);
}

void EngineFilters() {
    for (TEXTURE2D* t : gEngineTextures)
        TextureWrapFilterApply(t);
}

// Walks kWeaponEntries beside gWeaponTextures, so the clamp flag is the one place to change a
// weapon texture's addressing.
void WeaponFilters() {
    for (int i = 0; i < kWeaponTextureCount; ++i) {
        if (kWeaponEntries[i].clamp)
            ClampFilterApply(gWeaponTextures[i]);
        else
            TextureWrapFilterApply(gWeaponTextures[i]);
    }
}

} // namespace

// Stands outside the unnamed namespace because other code calls it; the helpers above can use it
// through its declaration in the header.
void TextureWrapFilterApply(TEXTURE2D* texture) {
    Filter2D(texture, kAddressWrap);
}

// Only overwrites the pointers and frees nothing, so calling it after GameTexturesCreate would
// lose the loaded textures.
void TextureGlobalsInit() {
    for (TEXTURE2D*& t : gGameSprites)
        t = nullptr;
    for (auto& kind : gBikeTextures)
        for (TEXTURE2D*& t : kind)
            t = nullptr;
    gBikeShieldTexture = nullptr;
    gBikeHeadlightTextures[0] = gBikeHeadlightTextures[1] = nullptr;
    gBikeTrailTexture = nullptr;
    gEnvironmentCube = nullptr;
    for (auto& kind : gWheelTextures)
        for (TEXTURE2D*& t : kind)
            t = nullptr;
    gWheelGlowTexture = nullptr;
    for (TEXTURE2D*& t : gEngineTextures)
        t = nullptr;
    gShadowTexture = nullptr;
    for (TEXTURE2D*& t : gWeaponTextures)
        t = nullptr;
    gEnergyPickupTexture = nullptr;
}

// Each set is loaded in full before its filter helper runs, since the helpers walk whole arrays.
// The pointers are overwritten without freeing what they held, so a second call needs
// GameTexturesDestroy in between. A texture added here also needs a line in
// GameTexturesFilterApply and GameTexturesDestroy, unless it joins an array they already loop
// over.
void GameTexturesCreate() {
    for (int i = 0; i < kGameSpriteCount; ++i)
        gGameSprites[i] = Load(kSpritePaths[i]);
    SpriteFilters();

    for (int kind = 0; kind < kBikeMapKinds; ++kind)
        for (int model = 0; model < kBikeModels; ++model)
            gBikeTextures[kind][model] = Load(BikeMapPath(kind, model));
    gBikeShieldTexture = Load(kTextures + "emissive_map\\bike_modern\\em_shield.dds");
    // Both headlight images come from the first model's folder and are not indexed by model.
    gBikeHeadlightTextures[0] = Load(kTextures + "emissive_map\\bike_arvo\\headlight_B.dds");
    gBikeHeadlightTextures[1] = Load(kTextures + "emissive_map\\bike_arvo\\headlight_C.dds");
    gBikeTrailTexture = Load(kTextures + "emissive_map\\trail\\em.dds");
    std::string cube = kTextures + "env_map\\Menu.dds";
    gEnvironmentCube = iTextureCubeCreate(cube.data());
    BikeFilters();

    for (int kind = 0; kind < kWheelKinds; ++kind)
        for (int model = 0; model < kBikeModels; ++model)
            gWheelTextures[kind][model] =
                Load(kTextures + kWheelFolders[kind] + "\\" + kBikeFolders[model] + "\\" + kWheelFiles[kind]);
    gWheelGlowTexture = Load(kTextures + "emissive_map\\bike_arvo\\wheelglowem.dds");
    WheelFilters();

    // Filtered one by one as they load; EngineFilters applies the same rule on later changes.
    for (int i = 0; i < kEngineTextureCount; ++i) {
        gEngineTextures[i] = Load(kEnginePaths[i]);
        TextureWrapFilterApply(gEngineTextures[i]);
    }
    gShadowTexture = Load(kTextures + "shadow_map\\Shadow_A.dds");
    ClampFilterApply(gShadowTexture);

    for (int i = 0; i < kWeaponTextureCount; ++i)
        gWeaponTextures[i] = Load(kTextures + kWeaponEntries[i].path);
    WeaponFilters();

    gEnergyPickupTexture = Load(kTextures + "emissive_map\\pickups\\energy.dds");
    TextureWrapFilterApply(gEnergyPickupTexture);
}

// Must run after GameTexturesCreate, because it hands every stored pointer to the sampler calls.
// It covers the same textures as the create step, so one left out would keep its old filter after
// a settings change.
void GameTexturesFilterApply() {
    SpriteFilters();
    BikeFilters();
    WheelFilters();
    EngineFilters();
    ClampFilterApply(gShadowTexture);
    WeaponFilters();
    TextureWrapFilterApply(gEnergyPickupTexture);
}

// The engine textures are named one at a time, so a new EngineTexture member needs its own line
// here, while the other arrays are looped over. The cube goes through its own destroy call.
void GameTexturesDestroy() {
    iTexture2DDestroy(gEngineTextures[kEngineEmissive]);
    iTexture2DDestroy(gEngineTextures[kEngineNormal]);
    iTexture2DDestroy(gEngineTextures[kEngineDiffuse]);
    for (auto& kind : gWheelTextures)
        for (TEXTURE2D*& t : kind)
            iTexture2DDestroy(t);
    iTexture2DDestroy(gWheelGlowTexture);
    for (auto& kind : gBikeTextures)
        for (TEXTURE2D*& t : kind)
            iTexture2DDestroy(t);
    iTexture2DDestroy(gBikeShieldTexture);
    for (TEXTURE2D*& t : gBikeHeadlightTextures)
        iTexture2DDestroy(t);
    iTexture2DDestroy(gBikeTrailTexture);
    iTextureCubeDestroy(gEnvironmentCube);
    iTexture2DDestroy(gShadowTexture);
    for (TEXTURE2D*& t : gWeaponTextures)
        iTexture2DDestroy(t);
    for (TEXTURE2D*& t : gGameSprites)
        iTexture2DDestroy(t);
    iTexture2DDestroy(gEnergyPickupTexture);
}

} // namespace drovane
