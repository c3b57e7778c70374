// The 2D, cube and volume texture tables: loading from files and zip members, destruction, the
// sampler setters and queries, the default textures loaded at start-up, and render-target slots
// that stand for maps other modules own.
#include "render/texture_tables.h"

#include "core/device.h"
#include "core/settings.h"
#include "core/zip.h"
#include "d3dx/d3dx_texture.h"
#include "render/draw_bindings.h"
#include "ke2_textures.h"
#include "mesh/mesh_record.h"
#include "mesh/scene_queries.h"
#include "mesh/services.h"
#include "render/draw.h"
#include "render/services.h"
#include "render/texture_lists.h"
#include "core/live_objects.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

// A slot number in one of these tables becomes the handle that callers hold, and slot 0 means
// "none": the create functions turn it into a null handle. The three tables number their slots
// separately, so a handle has meaning only together with its kind.
ke2::ObjectTable<Texture2DRecord> gTexture2DTable("Max Textures Created!");
ke2::ObjectTable<TextureCubeRecord> gTextureCubeTable("Max TextureCube Cubes Created!");
ke2::ObjectTable<Texture3DRecord> gTexture3DTable("Max Textures Created!");
// These are handles into gTexture2DTable, so they are reset whenever that table is allocated or
// released.
DefaultTextures gDefaultTextures;

// The state that cleared slots return to: trilinear filtering, clamped on all three axes, with
// every mip level allowed since MaxLOD is FLT_MAX. MaxAnisotropy has no effect until an
// anisotropic filter is chosen.
D3D11_SAMPLER_DESC TextureSamplerDescDefault() {
    D3D11_SAMPLER_DESC d{};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MipLODBias = 0.0f;
    d.MaxAnisotropy = 0;
    d.MinLOD = 0.0f;
    d.MaxLOD = FLT_MAX;
    return d;
}

namespace {

// Takes the pointer by reference so that the owner's copy becomes null; a second call on the same
// field then does nothing.
template <class T> void ReleaseNull(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Direct3D sampler states cannot be changed once made, so each change of the description needs a
// new object. The old one is released first, which leaves the pointer null when there is no
// device.
void SamplerCreate(const D3D11_SAMPLER_DESC& desc, ID3D11SamplerState** sampler) {
    ReleaseNull(*sampler);
    if (gD3DDevice) gD3DDevice->CreateSamplerState(&desc, sampler);
}

void Message(const std::string& text) {
    ke2::ShowEngineMessage(text.c_str());
}

// The record of a live handle that the sampler setters and destroy may touch: a fluid surface's map
// is its owner's.
Texture2DRecord* Owned2D(TEXTURE2D* texture) {
    // Video slots pass this test, unlike in Own2D: their sampler description can be set and they
    // can be destroyed through the public call.
    Texture2DRecord* r = gTexture2DTable.Get(texture);
    return r && !r->isFluidTarget ? r : nullptr;
}
// A live handle with a view of its own: not a render-target slot.
Texture2DRecord* Own2D(TEXTURE2D* texture) {
    Texture2DRecord* r = gTexture2DTable.Get(texture);
    return r && !r->isFluidTarget && !r->isVideoTarget ? r : nullptr;
}

// The five sampler setters of every texture kind: store, then make the sampler again.
template <class Record> void AnisotropySet(Record* r, int level) {
    // The public setters pass on the result of their lookup unchecked, so this test is what turns
    // a call on a dead handle into no action.
    if (!r) return;
    // Direct3D accepts at most 16, so 40 becomes 16 and -3 becomes 0. The clamp comes before the
    // cast because a negative int would turn into a huge UINT.
    r->samplerDesc.MaxAnisotropy = static_cast<UINT>(std::clamp(level, 0, 16));
    SamplerCreate(r->samplerDesc, &r->sampler);
}
template <class Record> void FilterSet(Record* r, unsigned long filter) {
    if (!r) return;
    // The number is taken as a D3D11_FILTER value without a range check.
    r->samplerDesc.Filter = static_cast<D3D11_FILTER>(filter);
    SamplerCreate(r->samplerDesc, &r->sampler);
}
template <class Record> void AddressSet(Record* r, unsigned long mode) {
    if (!r) return;
    const auto m = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(mode);
    // One mode serves all three axes; there is no way to wrap U and clamp V through these setters.
    r->samplerDesc.AddressU = r->samplerDesc.AddressV = r->samplerDesc.AddressW = m;
    SamplerCreate(r->samplerDesc, &r->sampler);
}
template <class Record> void LodSet(Record* r, float minLod, float maxLod, float bias) {
    if (!r) return;
    r->samplerDesc.MinLOD = minLod;
    r->samplerDesc.MaxLOD = maxLod;
    r->samplerDesc.MipLODBias = bias;
    SamplerCreate(r->samplerDesc, &r->sampler);
}
template <class Record> void BorderSet(Record* r, const D3DXVECTOR4* color) {
    if (!r || !color) return;
    r->samplerDesc.BorderColor[0] = color->x;
    r->samplerDesc.BorderColor[1] = color->y;
    r->samplerDesc.BorderColor[2] = color->z;
    r->samplerDesc.BorderColor[3] = color->w;
    SamplerCreate(r->samplerDesc, &r->sampler);
}

// The caller's buffer must hold 260 bytes: a path of 300 characters is cut to its first 259, and
// the terminator goes to index 259. A null path writes the text "NULL", not an empty string.
void PathCopy(const std::string* path, char* out) {
    if (!out) return;
    // The conditional yields a temporary string in both cases, and binding it to a const reference
    // keeps it alive until the function ends, so p.data() stays valid for the copy.
    const std::string& p = path ? *path : std::string("NULL");
    const size_t n = std::min<size_t>(p.size(), 259);
    std::memcpy(out, p.data(), n);
    out[n] = '\0';
}

// Cube and volume slots: the shared part of a clear.
template <class Record> void SlotClear(Record& r) {
    // Resetting the description matters for reuse: SlotCommit builds the sampler from whatever the
    // slot holds, so the next texture would otherwise inherit the filter and address mode of the
    // last one. The freed flag is not touched; the destroy path sets it.
    r.samplerDesc = TextureSamplerDescDefault();
    r.inUse = 0;
    r.textureDesc = {};
    ReleaseNull(r.sampler);
    ReleaseNull(r.view);
    ReleaseNull(r.texture);
    r.path.clear();
}

// The handle comes by reference and is nulled on success, but only in the caller's variable; other
// copies keep the old number. Holders that must let go have to be told before this call, while the
// handle still has its value.
template <class Table, class Handle> bool SlotDestroy(Table& table, Handle*& texture) {
    auto* r = table.Get(texture);
    if (!r) return false;
    SlotClear(*r);
    r->freed = 1;
    texture = nullptr;
    return true;
}

template <class Table>
bool ViewBinding(Table& table, intptr_t texture, ID3D11ShaderResourceView** view,
                 ID3D11SamplerState** sampler) {
    const auto* r = table.Get(texture);
    // On false the outputs are left as they were. On true the pointers are lent without AddRef:
    // the record keeps the references, and any sampler setter or destroy on the texture releases
    // them.
    if (!r || !r->view) return false;
    *view = r->view;
    *sampler = r->sampler;
    return true;
}

template <class Table, class Clear> void TableRelease(Table& table, Clear clear) {
    // Visits slots that are not in use too, since their COM pointers are either null or still need
    // a release. It must come before table.Release(), while the records can still be reached.
    for (int k = 0; k < table.HighWater() && k < table.Limit(); ++k)
        clear(table.Slot(k));
    table.Release();
}

// The last step of a load: the creator has already put its view and texture in the slot. A creator
// that fails returns before this, so the reserved slot is never committed.
template <class Table> void SlotCommit(Table& table, int slot, const char* path) {
    auto& r = table.Slot(slot);
    SamplerCreate(r.samplerDesc, &r.sampler);
    r.path = path ? path : "";
    table.CommitSlot(slot);
}

// One row of the start-up list: the field of gDefaultTextures to fill, the file, and the address
// mode that replaces the default clamp.
struct DefaultTextureFile {
    TEXTURE2D** handle;
    const char* path;
    unsigned long mode;
};

// Goes through the same public create as any other texture, so the defaults take up slots in the
// 2D table. A file that cannot be loaded shows its message and leaves its handle null, and the
// loop carries on with the next row.
void DefaultTexturesLoad() {
    constexpr unsigned long kWrap = D3D11_TEXTURE_ADDRESS_WRAP, kClamp = D3D11_TEXTURE_ADDRESS_CLAMP,
                            kMirrorOnce = D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
    DefaultTextures& d = gDefaultTextures;
    const DefaultTextureFile files[] = {
        {&d.diffuse, "_res\\default\\Textures\\default_diffuse_map.dds", kWrap},
        {&d.fresnel, "_res\\default\\Textures\\default_fresnel_map.dds", kMirrorOnce},
        {&d.oceanFresnel, "_res\\default\\Textures\\default_Ocean_fresnel_map.dds", kMirrorOnce},
        {&d.black, "_res\\default\\Textures\\default_black.dds", kWrap},
        {&d.pointLightDiffuse, "_res\\default\\Textures\\point_light_diffusemap.dds", kClamp},
        {&d.noiseNormal, "_res\\default\\Textures\\noise_nm.dds", kWrap},
        {&d.bokeh[0], "_res\\default\\Textures\\bokeh_shapes\\Bokeh_Circle.dds", kClamp},
        {&d.bokeh[1], "_res\\default\\Textures\\bokeh_shapes\\Bokeh_Hex.dds", kClamp},
        {&d.bokeh[2], "_res\\default\\Textures\\bokeh_shapes\\Bokeh_Oct.dds", kClamp},
        {&d.bokeh[3], "_res\\default\\Textures\\bokeh_shapes\\Bokeh_Cross.dds", kClamp},
        {&d.lensDirt, "_res\\default\\Textures\\Lens_Flare_Dirt\\lensdirt.dds", kClamp},
        {&d.filmGrain, "_res\\default\\Textures\\film_grain\\film_grain_base.dds", kClamp},
        {&d.xproGradient, "_res\\default\\Textures\\xpro_gradient\\xpro_gradient_default.dds", kClamp},
        {&d.filmDirt, "_res\\default\\Textures\\film_dirt\\Film_Dirt_000.dds", kWrap},
        {&d.white, "_res\\default\\Textures\\default_white.dds", kWrap},
        {&d.normal, "_res\\default\\Textures\\default_normalmap.dds", kWrap},
        {&d.normalA, "_res\\default\\Textures\\normal_map_A.dds", kWrap},
        {&d.normalB, "_res\\default\\Textures\\normal_map_B.dds", kWrap},
        {&d.specular, "_res\\default\\Textures\\specmap_05_32.dds", kWrap},
        {&d.grey, "_res\\default\\Textures\\default_grey.dds", kWrap},
        {&d.perlinNoise, "_res\\default\\Textures\\ocean\\perlin_noise.dds", kWrap},
    };
    for (const DefaultTextureFile& f : files) {
        // The create function takes a non-const char*, so the literal is copied into a string that
        // may be written to.
        std::string path = f.path;
        *f.handle = iTexture2DCreate(path.data());
        iTexture2DModeSet(*f.handle, f.mode);
    }
}

// The view's resource as the interface a record keeps, or null when it is of another dimension.
template <class Texture> Texture* ResourceOf(ID3D11ShaderResourceView* view, REFIID iid) {
    // GetResource and QueryInterface each add a reference. The first is dropped below, so the
    // caller receives exactly one to release. The view must not be null.
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    if (!resource) return nullptr;
    Texture* texture = nullptr;
    if (FAILED(resource->QueryInterface(iid, reinterpret_cast<void**>(&texture)))) texture = nullptr;
    resource->Release();
    return texture;
}

// What the draws bind for a list entry of the texture tables' kinds. Planar targets and cube maps are
// the effects module's to resolve.
bool DrawTextureOf(DrawTextureKind kind, intptr_t handle, DrawTexture* out) {
    // Installed as the draw module's resolver by Texture2DTableAllocate. False means that there is
    // nothing to bind for the entry.
    switch (kind) {
    case DrawTextureKind::Texture2D:
        return Texture2DBinding(handle, &out->view, &out->sampler);
    case DrawTextureKind::TextureCube:
        return TextureCubeBinding(handle, &out->view, &out->sampler);
    case DrawTextureKind::Texture3D:
        return Texture3DBinding(handle, &out->view, &out->sampler);
    case DrawTextureKind::RenderTexture2D:
        // Entries of this kind hold a table slot and not a texture handle, hence the narrowing to
        // int.
        return RenderTexture2DBinding(static_cast<int>(handle), &out->view, &out->sampler);
    case DrawTextureKind::CubicEnvironmentMap:
        return CubicEnvironmentMapBinding(handle, &out->view, &out->sampler);
    default:
        return false;
    }
}

bool DrawDefaultTextureOf(DrawDefaultTexture which, DrawTexture* out) {
    // The handles are read anew on each call, so a change to gDefaultTextures takes effect at
    // once. A value other than the three named ones ends up as a null handle.
    const DefaultTextures& d = gDefaultTextures;
    TEXTURE2D* t = which == DrawDefaultTexture::DiffuseMap ? d.diffuse
                   : which == DrawDefaultTexture::White    ? d.white
                   : which == DrawDefaultTexture::Black    ? d.black
                                                           : nullptr;
    return Texture2DBinding(reinterpret_cast<intptr_t>(t), &out->view, &out->sampler);
}

} // namespace

// Returns 0 when no slot can be had. Strict mode looks at the high-water mark alone: with a limit
// of 100 and a mark of 100 it refuses even if slot 5 has been freed, while the other mode leaves
// the choice to ReserveSlot.
int Texture2DSlotChoose(bool strict) {
    if (strict && gTexture2DTable.HighWater() >= gTexture2DTable.Limit()) {
        Message("Max Textures Created!");
        return 0;
    }
    return gTexture2DTable.ReserveSlot();
}

void Texture2DSlotCommit(int slot, const char* path) {
    SlotCommit(gTexture2DTable, slot, path);
}

// Does what SlotClear does for the other kinds and also drops what only 2D records have: the fluid
// and video links with their flags, the render target view and the owner camera. A flag left
// behind would make Texture2DBinding send the slot's next texture to the wrong source.
void Texture2DSlotClear(Texture2DRecord& r) {
    r.samplerDesc = TextureSamplerDescDefault();
    r.fluidSurface = 0;
    r.isFluidTarget = r.isFluidNormalMap = r.isFluidHeightField = r.isFluidSeedMap = 0;
    r.video = 0;
    r.isVideoTarget = 0;
    r.inUse = 0;
    r.textureDesc = {};
    ReleaseNull(r.sampler);
    ReleaseNull(r.view);
    ReleaseNull(r.texture);
    r.path.clear();
    ReleaseNull(r.renderTargetView);
    r.renderTargetViewDesc = {};
    r.ownerCamera = 0;
}

// The order counts: the table must exist before the defaults can take slots in it, and the handles
// are zeroed first so that none from an earlier table remains. The resolvers go in last, once
// there is something to resolve.
void Texture2DTableAllocate() {
    gTexture2DTable.Allocate(gObjectLimits.Texture2D);
    gDefaultTextures = DefaultTextures{};
    DefaultTexturesLoad();
    DrawTextureResolversSet(DrawTextureOf, DrawDefaultTextureOf);
}

void Texture2DTableRelease() {
    // Taken out first, so that the draw module no longer resolves through a table whose records
    // are being cleared.
    DrawTextureResolversSet(nullptr, nullptr);
    TableRelease(gTexture2DTable, Texture2DSlotClear);
    gDefaultTextures = DefaultTextures{};
}

void TextureCubeTableAllocate() {
    gTextureCubeTable.Allocate(gObjectLimits.TextureCube);
}
void TextureCubeTableRelease() {
    TableRelease(gTextureCubeTable, SlotClear<TextureCubeRecord>);
}
void Texture3DTableAllocate() {
    gTexture3DTable.Allocate(gObjectLimits.Texture3D);
}
void Texture3DTableRelease() {
    TableRelease(gTexture3DTable, SlotClear<Texture3DRecord>);
}

// ---- 2D textures ----

TEXTURE2D* iTexture2DCreate(char* path) {
    // The slot is only reserved here. Each failure below returns without committing it and without
    // writing to its record.
    const int slot = Texture2DSlotChoose();
    if (!slot) return nullptr;
    const std::string file = path ? path : "";
    ID3D11ShaderResourceView* view = nullptr;
    if (gD3DDevice && path)
        D3DX11CreateShaderResourceViewFromFileA(gD3DDevice, path, nullptr, nullptr, &view, nullptr);
    // A volume file has no 2D texture behind its view: refused like an unreadable one, since a draw
    // would bind it where a 2D texture is sampled.
    ID3D11Texture2D* texture = view ? ResourceOf<ID3D11Texture2D>(view, IID_ID3D11Texture2D) : nullptr;
    // One exit for a missing device, a null path, a failed load and a file of the wrong dimension.
    // Only in the last case is there a view to release.
    if (!texture) {
        ReleaseNull(view);
        Message("Texture Not Created!\n" + file);
        return nullptr;
    }
    Texture2DRecord& r = gTexture2DTable.Slot(slot);
    // The record takes over both references, the view's and the texture's, and Texture2DSlotClear
    // gives them back.
    r.view = view;
    r.texture = texture;
    texture->GetDesc(&r.textureDesc);
    Texture2DSlotCommit(slot, file.c_str());
    return ke2::HandleFromSlot<TEXTURE2D>(slot);
}

TEXTURE2D* iTexture2DFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                   bool deleteAfterLoad) {
    // The loader is the ordinary create, so the path kept in the record is that of the file handed
    // to the callback, not the archive's.
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteAfterLoad,
                                  [](char* file) { return iTexture2DCreate(file); });
}

// Returns false and leaves the handle alone when it is dead or belongs to a fluid surface; such
// slots are given back through Texture2DRenderTargetSlotRelease.
bool iTexture2DDestroy(TEXTURE2D*& texture) {
    Texture2DRecord* r = Owned2D(texture);
    if (!r) return false;
    // Whatever shows it lets go, so a texture that takes the slot next is not drawn in its place.
    MeshTexturesForget(DrawTextureKind::Texture2D, reinterpret_cast<intptr_t>(texture));
    SpriteTexturesForget(texture);
    SkyDomeTexturesForget(texture);
    Texture2DSlotClear(*r);
    r->freed = 1;
    texture = nullptr;
    return true;
}

void iTexture2DAnisotropicMaxLevelSet(TEXTURE2D* texture, int level) {
    AnisotropySet(Owned2D(texture), level);
}
void iTexture2DMinMagMipFilterModeSet(TEXTURE2D* texture, unsigned long filter) {
    FilterSet(Owned2D(texture), filter);
}
void iTexture2DModeSet(TEXTURE2D* texture, unsigned long addressMode) {
    AddressSet(Owned2D(texture), addressMode);
}
void iTexture2DLODSet(TEXTURE2D* texture, float minLod, float maxLod, float bias) {
    LodSet(Owned2D(texture), minLod, maxLod, bias);
}
void iTexture2DBorderColorSet(TEXTURE2D* texture, D3DXVECTOR4* color) {
    BorderSet(Owned2D(texture), color);
}

// Width and height keep their old values for a dead handle or a render-target slot, so callers
// should set them beforehand.
void iTexture2DDimensions(TEXTURE2D* texture, int& width, int& height) {
    if (const Texture2DRecord* r = Own2D(texture)) {
        width = static_cast<int>(r->textureDesc.Width);
        height = static_cast<int>(r->textureDesc.Height);
    }
}

void iTexture2DFilePath(TEXTURE2D* texture, char* out) {
    const Texture2DRecord* r = Own2D(texture);
    PathCopy(r ? &r->path : nullptr, out);
}

// The kinds are 0 normal map, 1 height field and 2 seed map of a fluid surface, and 3 a video. The
// slot gets only its flags here; the fluidSurface or video link that Texture2DBinding follows is
// not set by this function.
int Texture2DRenderTargetSlotReserve(int kind) {
    // The first freed slot wins, else the one at the high-water mark: with a mark of 7 and slot 3
    // freed the result is 3, and with none freed it is 7.
    int slot = gTexture2DTable.HighWater();
    for (int i = 1; i < gTexture2DTable.HighWater() && i < gTexture2DTable.Limit(); ++i)
        if (gTexture2DTable.Slot(i).freed) {
            slot = i;
            break;
        }
    // The limit is tested first because Slot must not be asked for an index past the end of the
    // table.
    if (slot >= gTexture2DTable.Limit() || gTexture2DTable.Slot(slot).inUse) {
        Message("Max Textures 2D - for RTT handles - Created!");
        return 0;
    }
    Texture2DRecord& r = gTexture2DTable.Slot(slot);
    // All five flags are written each time, so nothing is left from an earlier use. A kind outside
    // 0 to 3 sets none of them, and the slot then counts as a plain texture without a view.
    r.isFluidTarget = kind >= 0 && kind <= 2;
    r.isFluidNormalMap = kind == 0;
    r.isFluidHeightField = kind == 1;
    r.isFluidSeedMap = kind == 2;
    r.isVideoTarget = kind == 3;
    gTexture2DTable.CommitSlot(slot);
    return slot;
}

void Texture2DRenderTargetSlotRelease(TEXTURE2D*& texture) {
    // Looks the handle up without the fluid test of Owned2D, since this is the way for an owner to
    // give its slot back.
    Texture2DRecord* r = gTexture2DTable.Get(texture);
    if (!r) return;
    Texture2DSlotClear(*r);
    r->freed = 1;
    texture = nullptr;
}

// The single place where a 2D handle becomes something to bind. Fluid and video slots have no view
// of their own, so their owner is asked at every call and can swap its textures without the handle
// changing.
bool Texture2DBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    const Texture2DRecord* r = gTexture2DTable.Get(texture);
    if (!r) return false;
    if (r->isFluidTarget) {
        // Turns the flags back into the number given to Texture2DRenderTargetSlotReserve; -1, when
        // no map flag is set, makes the binding fail.
        const int map = r->isFluidNormalMap ? 0 : r->isFluidHeightField ? 1 : r->isFluidSeedMap ? 2 : -1;
        return map >= 0 && FluidSurfaceMapBinding(r->fluidSurface, map, view, sampler);
    }
    if (r->isVideoTarget) return Texture2DVideoFrameBinding(r->video, view, sampler);
    if (!r->view) return false;
    *view = r->view;
    *sampler = r->sampler;
    return true;
}

bool Texture2DSlotLive(intptr_t texture) {
    // Fluid and video slots count as live too, even when they have nothing to bind yet.
    return gTexture2DTable.Get(texture) != nullptr;
}

// ---- cube textures ----

TEXTURECUBE* iTextureCubeCreate(char* path) {
    const int slot = gTextureCubeTable.ReserveSlot();
    if (!slot) return nullptr;
    const std::string file = path ? path : "";
    TextureCubeRecord& r = gTextureCubeTable.Slot(slot);
    // The constructor fills the other fields with the D3DX defaults. The cube flag is needed for
    // the cube view made below, and DXGI_FORMAT_FROM_FILE keeps the file's own format.
    D3DX11_IMAGE_LOAD_INFO info;
    info.MiscFlags = D3D11_RESOURCE_MISC_TEXTURECUBE;
    info.Format = DXGI_FORMAT_FROM_FILE;
    ID3D11Resource* resource = nullptr;
    if (gD3DDevice && path)
        D3DX11CreateTextureFromFileA(gD3DDevice, path, &info, nullptr, &resource, nullptr);
    // The interface is written straight into the record, so r.texture has to be null on entry, as
    // SlotClear leaves it; the check below reads it to tell success from failure.
    if (resource &&
        FAILED(resource->QueryInterface(IID_ID3D11Texture2D, reinterpret_cast<void**>(&r.texture))))
        r.texture = nullptr;
    // The texture interface holds its own reference, so the generic one is dropped whether the
    // query worked or not.
    ReleaseNull(resource);
    if (!r.texture) {
        Message("TextureCube Cube Not Created!\nerror code: 000" + file);
        return nullptr;
    }
    r.texture->GetDesc(&r.textureDesc);
    D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
    // Format and mip count come from the loaded texture, so the view covers the whole mip chain.
    vd.Format = r.textureDesc.Format;
    vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
    vd.TextureCube.MostDetailedMip = 0;
    vd.TextureCube.MipLevels = r.textureDesc.MipLevels;
    // The device needs no check here: without one, no texture would have been loaded and the
    // function would have returned above.
    gD3DDevice->CreateShaderResourceView(r.texture, &vd, &r.view);
    if (!r.view) {
        // The slot stays free, so it lets go of the texture now: the next create there would lose it.
        SlotClear(r);
        // Code 001 means that the view failed, 000 that the texture itself could not be loaded.
        Message("TextureCube Cube Not Created!\nerror code: 001" + file);
        return nullptr;
    }
    SlotCommit(gTextureCubeTable, slot, file.c_str());
    return ke2::HandleFromSlot<TEXTURECUBE>(slot);
}

TEXTURECUBE* iTextureCubeFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                       bool deleteAfterLoad) {
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteAfterLoad,
                                  [](char* file) { return iTextureCubeCreate(file); });
}

bool iTextureCubeDestroy(TEXTURECUBE*& texture) {
    // Checked here as well as in SlotDestroy, so that a dead handle does not make the meshes and
    // sky boxes drop entries with the same number.
    if (!gTextureCubeTable.Get(texture)) return false;
    MeshTexturesForget(DrawTextureKind::TextureCube, reinterpret_cast<intptr_t>(texture));
    SkyBoxTexturesForget(texture);
    return SlotDestroy(gTextureCubeTable, texture);
}

void iTextureCubeAnisotropicMaxLevelSet(TEXTURECUBE* texture, int level) {
    AnisotropySet(gTextureCubeTable.Get(texture), level);
}
void iTextureCubeMinMagMipFilterModeSet(TEXTURECUBE* texture, unsigned long filter) {
    FilterSet(gTextureCubeTable.Get(texture), filter);
}
void iTextureCubeModeSet(TEXTURECUBE* texture, unsigned long addressMode) {
    AddressSet(gTextureCubeTable.Get(texture), addressMode);
}
void iTextureCubeLODSet(TEXTURECUBE* texture, float minLod, float maxLod, float bias) {
    LodSet(gTextureCubeTable.Get(texture), minLod, maxLod, bias);
}
void iTextureCubeBorderColorSet(TEXTURECUBE* texture, D3DXVECTOR4* color) {
    BorderSet(gTextureCubeTable.Get(texture), color);
}
void iTextureCubeDimensions(TEXTURECUBE* texture, int& width, int& height) {
    if (const TextureCubeRecord* r = gTextureCubeTable.Get(texture)) {
        // The size is that of one face at the top mip level. A dead handle leaves both values
        // unchanged.
        width = static_cast<int>(r->textureDesc.Width);
        height = static_cast<int>(r->textureDesc.Height);
    }
}
void iTextureCubeFilePath(TEXTURECUBE* texture, char* out) {
    const TextureCubeRecord* r = gTextureCubeTable.Get(texture);
    PathCopy(r ? &r->path : nullptr, out);
}

bool TextureCubeBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    return ViewBinding(gTextureCubeTable, texture, view, sampler);
}

// ---- volume textures ----

TEXTURE3D* iTexture3DCreate(char* path) {
    // Follows the same steps as iTexture2DCreate: reserve, load, check the dimension, fill the
    // record, commit. The record is not written until the load has succeeded.
    const int slot = gTexture3DTable.ReserveSlot();
    if (!slot) return nullptr;
    const std::string file = path ? path : "";
    ID3D11ShaderResourceView* view = nullptr;
    if (gD3DDevice && path)
        D3DX11CreateShaderResourceViewFromFileA(gD3DDevice, path, nullptr, nullptr, &view, nullptr);
    // A flat image has no volume behind its view: refused, as for the 2D table the other way round.
    ID3D11Texture3D* texture = view ? ResourceOf<ID3D11Texture3D>(view, IID_ID3D11Texture3D) : nullptr;
    if (!texture) {
        ReleaseNull(view);
        Message("Texture 3D Not Created!\n" + file);
        return nullptr;
    }
    Texture3DRecord& r = gTexture3DTable.Slot(slot);
    r.view = view;
    r.texture = texture;
    texture->GetDesc(&r.textureDesc);
    SlotCommit(gTexture3DTable, slot, file.c_str());
    return ke2::HandleFromSlot<TEXTURE3D>(slot);
}

bool iTexture3DDestroy(TEXTURE3D*& texture) {
    if (!gTexture3DTable.Get(texture)) return false;
    // Runs while the handle still has its value, because SlotDestroy nulls it. Of the places that
    // hold textures, only the meshes are told about a volume.
    MeshTexturesForget(DrawTextureKind::Texture3D, reinterpret_cast<intptr_t>(texture));
    return SlotDestroy(gTexture3DTable, texture);
}

void iTexture3DAnisotropicMaxLevelSet(TEXTURE3D* texture, int level) {
    AnisotropySet(gTexture3DTable.Get(texture), level);
}
void iTexture3DMinMagMipFilterModeSet(TEXTURE3D* texture, unsigned long filter) {
    FilterSet(gTexture3DTable.Get(texture), filter);
}
void iTexture3DModeSet(TEXTURE3D* texture, unsigned long addressMode) {
    AddressSet(gTexture3DTable.Get(texture), addressMode);
}
void iTexture3DLODSet(TEXTURE3D* texture, float minLod, float maxLod, float bias) {
    LodSet(gTexture3DTable.Get(texture), minLod, maxLod, bias);
}
void iTexture3DBorderColorSet(TEXTURE3D* texture, D3DXVECTOR4* color) {
    BorderSet(gTexture3DTable.Get(texture), color);
}
void iTexture3DDimensions(TEXTURE3D* texture, int& width, int& height, int& depth) {
    if (const Texture3DRecord* r = gTexture3DTable.Get(texture)) {
        width = static_cast<int>(r->textureDesc.Width);
        height = static_cast<int>(r->textureDesc.Height);
        // Depth is the number of slices at the top mip level; like the other two, it is written
        // only for a live handle.
        depth = static_cast<int>(r->textureDesc.Depth);
    }
}
void iTexture3DFilePath(TEXTURE3D* texture, char* out) {
    const Texture3DRecord* r = gTexture3DTable.Get(texture);
    PathCopy(r ? &r->path : nullptr, out);
}

bool Texture3DBinding(intptr_t texture, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    return ViewBinding(gTexture3DTable, texture, view, sampler);
}

int ke2::TextureLiveCount() {
    // Volume textures are left out, so creating or destroying one does not change this number. The
    // default textures are part of it, as they sit in the 2D table.
    return gTexture2DTable.LiveCount() + gTextureCubeTable.LiveCount();
}
