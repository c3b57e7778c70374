// The 2D, cube and volume texture tables, the engine's default textures, and what the draw code and
// other modules ask of a texture handle.
#pragma once
#include "core/object_table.h"
#include "d3d11/d3d11.h"

#include <cstdint>
#include <string>

struct TEXTURE2D;
struct TEXTURECUBE;
struct TEXTURE3D;

// Filter 21 (linear), clamp on U, V and W, no anisotropy, LOD 0 .. FLT_MAX: every fresh or cleared slot.
D3D11_SAMPLER_DESC TextureSamplerDescDefault();

// The table's `freed` byte is the slot's destroyed byte.
struct Texture2DRecord : ke2::TableSlot {
    std::string path;
    ID3D11Texture2D* texture = nullptr;
    D3D11_TEXTURE2D_DESC textureDesc{};
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc = TextureSamplerDescDefault();
    ID3D11RenderTargetView* renderTargetView = nullptr; // camera textures
    D3D11_RENDER_TARGET_VIEW_DESC renderTargetViewDesc{};
    int ownerCamera = 0; // the camera slot a camera texture belongs to
    // A render-target slot stands for a map another module owns; its own view stays null.
    int fluidSurface = 0;
    uint8_t isFluidTarget = 0, isFluidNormalMap = 0, isFluidHeightField = 0, isFluidSeedMap = 0;
    int video = 0;
    uint8_t isVideoTarget = 0;
};

struct TextureCubeRecord : ke2::TableSlot {
    std::string path;
    ID3D11Texture2D* texture = nullptr; // six faces per cube
    D3D11_TEXTURE2D_DESC textureDesc{};
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc = TextureSamplerDescDefault();
};

struct Texture3DRecord : ke2::TableSlot {
    std::string path;
    ID3D11Texture3D* texture = nullptr;
    D3D11_TEXTURE3D_DESC textureDesc{};
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc = TextureSamplerDescDefault();
};

extern ke2::ObjectTable<Texture2DRecord> gTexture2DTable;
extern ke2::ObjectTable<TextureCubeRecord> gTextureCubeTable;
extern ke2::ObjectTable<Texture3DRecord> gTexture3DTable;

// The textures loaded at start-up, in load order (slots 1 to 21 when every file loads); a file that
// failed leaves its handle null.
struct DefaultTextures {
    TEXTURE2D* diffuse = nullptr;
    TEXTURE2D* fresnel = nullptr;
    TEXTURE2D* oceanFresnel = nullptr;
    TEXTURE2D* black = nullptr;
    TEXTURE2D* pointLightDiffuse = nullptr;
    TEXTURE2D* noiseNormal = nullptr;
    TEXTURE2D* bokeh[4] = {}; // circle, hex, octagon, cross: the bokeh shape numbers
    TEXTURE2D* lensDirt = nullptr;
    TEXTURE2D* filmGrain = nullptr;
    TEXTURE2D* xproGradient = nullptr;
    TEXTURE2D* filmDirt = nullptr;
    TEXTURE2D* white = nullptr;
    TEXTURE2D* normal = nullptr;
    TEXTURE2D* normalA = nullptr;
    TEXTURE2D* normalB = nullptr;
    TEXTURE2D* specular = nullptr;
    TEXTURE2D* grey = nullptr;
    TEXTURE2D* perlinNoise = nullptr;
};
extern DefaultTextures gDefaultTextures;

// The slot a new 2D texture would take (lowest destroyed slot, else the high-water slot), or 0 after
// "Max Textures Created!". `strict` also refuses once the high-water count has reached the table size,
// even with a destroyed slot free (the derived-texture exports' rule).
int Texture2DSlotChoose(bool strict = false);
// Marks a chosen slot live: the sampler made from its description, its path stored.
void Texture2DSlotCommit(int slot, const char* path);
// Releases and resets one record; its destroyed byte is left as it was.
void Texture2DSlotClear(Texture2DRecord& record);

// Render-target slots for the fluid surfaces' maps (kind 0 normal map, 1 height field, 2 seed map)
// and video frames (kind 3); 0 after "Max Textures 2D - for RTT handles - Created!".
int Texture2DRenderTargetSlotReserve(int kind);
void Texture2DRenderTargetSlotRelease(TEXTURE2D*& texture);

// What a draw binds for a handle: the texture's own view and sampler, or for a render-target slot its
// owner's. False when there is nothing to bind (a dead handle, or a render-target slot whose owner has
// no map or is of no known kind): the draw then skips the entry without using a resource slot.
bool Texture2DBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);
bool TextureCubeBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);
bool Texture3DBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler);
