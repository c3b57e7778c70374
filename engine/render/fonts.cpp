// Fonts and screen text: the font table, the per-font print queues that hosts fill every frame, and
// the draw of each font's queue in its camera's pass, one batch of glyph quads per font.
#include "core/fonts.h"

#include "core/core_services.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "core/shader_stages.h"
#include "core/window.h"
#include "ke2_maths.h"
#include "render/camera_record.h"
#include "render/draw.h"
#include "render/overlay_pipeline.h"
#include "core/live_objects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A font's queue is made when the font is: a table of a hundred full queues would take about 240 MB.
struct FontRecord : ke2::TableSlot {
    // Owned by the record through a raw pointer, as are sheet and sheetView; FontRecordEmpty is
    // what gives all three back.
    dwrite::Font* wrapper = nullptr;
    std::string faceName;
    float fontSize = 72.0f;
    DWRITE_FONT_WEIGHT weight = DWRITE_FONT_WEIGHT_NORMAL;
    DWRITE_FONT_STYLE style = DWRITE_FONT_STYLE_NORMAL;
    DWRITE_FONT_STRETCH stretch = DWRITE_FONT_STRETCH_NORMAL;
    // Slot number of the camera whose pass draws this font. Zero means no camera, and iPrint then
    // drops the text.
    int camera = 0;
    // This and the four vectors below are parallel arrays: index i in each describes one print.
    // iFontCreate sizes them all to kFontQueueEntries, and only the first gFontPrintCount[slot]
    // entries count.
    std::vector<std::string> texts;
    std::vector<D3DXVECTOR4> colours;
    std::vector<D3DXVECTOR2> positions;
    std::vector<float> sizes;
    std::vector<uint8_t> centred;
    // The glyph sheet on the GPU, as far as it has been uploaded.
    ID3D11Texture2D* sheet = nullptr;
    ID3D11ShaderResourceView* sheetView = nullptr;
    int sheetWidth = 0, sheetHeight = 0;
};

ke2::ObjectTable<FontRecord> gFontTable("Max Font Created!");
// Indexed by font slot, which is also the numeric value of the font's handle. A count outlives the
// draw, so a font that gets no new print draws the same queue again in the next pass.
std::vector<int> gFontPrintCount;
// Set by the first print after a draw, which restarts the queue at entry 0, and cleared by
// FontPrintQueueDraw. Without it each frame's prints would be added behind those already drawn.
std::vector<uint8_t> gFontPrintStarted;

// What every font's draw shares: the stages and states, the quad's indices, the glyph buffer.
struct TextResources {
    // Stays set after a failed creation too, so a missing shader is not looked up again on every
    // draw; TextResourcesRelease clears it.
    bool tried = false;
    OverlayPipeline pipeline;
    ID3D11Buffer* indices = nullptr;
    ID3D11Buffer* glyphs = nullptr;
    ID3D11ShaderResourceView* glyphView = nullptr;
    // Counted in quads, not bytes. Zero while the buffer or its view is not complete.
    UINT glyphCapacity = 0;
};
TextResources gText;
// Scratch list refilled by QueueLayout for each font, so its contents are good only until the next
// font is laid out.
std::vector<dwrite::GlyphQuad> gGlyphs;

template <class T> void SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Creates the shared pipeline and index buffer on the first call; later calls just report whether
// the pipeline is ready.
bool TextResourcesReady() {
    if (gText.tried) return gText.pipeline.Ready();
    gText.tried = true;
    if (!gText.pipeline.Create("_res\\default\\Precompiled\\TEXT\\glyphs\\vs.hlslo",
                               "_res\\default\\Precompiled\\TEXT\\glyphs\\ps.hlslo", nullptr, 0, false))
        return false;
    // Two triangles sharing the edge 1-2, so four corners serve six indices. No vertex buffer is
    // involved: the vertex stage gets the glyph quads as a structured buffer, one quad per
    // instance.
    const uint32_t quad[6] = {0, 1, 2, 2, 1, 3};
    D3D11_BUFFER_DESC ib{sizeof quad, D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{quad, 0, 0};
    gD3DDevice->CreateBuffer(&ib, &init, &gText.indices);
    return true;
}

// Resetting the whole struct also clears the tried flag, so the next draw after a release builds
// everything afresh.
void TextResourcesRelease() {
    gText.pipeline.Release();
    SafeRelease(gText.indices);
    SafeRelease(gText.glyphView);
    SafeRelease(gText.glyphs);
    gText = TextResources{};
}

// Room for `count` glyph quads in the shared buffer (grown by doubling, never shrunk).
bool GlyphBufferReserve(UINT count) {
    if (gText.glyphs && count <= gText.glyphCapacity) return true;
    // Starts at 1024 quads or the present capacity, whichever is larger. A request for 3000 on an
    // empty buffer goes 1024, 2048, 4096.
    UINT capacity = std::max<UINT>(gText.glyphCapacity, 1024);
    while (capacity < count)
        capacity *= 2;
    SafeRelease(gText.glyphView);
    SafeRelease(gText.glyphs);
    // Zeroed before the new buffer is made, so that if creating the buffer or its view fails the
    // early return above cannot accept a half-built pair, and the next call tries again.
    gText.glyphCapacity = 0;
    D3D11_BUFFER_DESC d{capacity * UINT(sizeof(dwrite::GlyphQuad)),
                        D3D11_USAGE_DYNAMIC,
                        D3D11_BIND_SHADER_RESOURCE,
                        D3D11_CPU_ACCESS_WRITE,
                        D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                        UINT(sizeof(dwrite::GlyphQuad))};
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &gText.glyphs))) return false;
    D3D11_SHADER_RESOURCE_VIEW_DESC v{};
    v.Format = DXGI_FORMAT_UNKNOWN;
    v.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    v.Buffer.FirstElement = 0;
    v.Buffer.NumElements = capacity;
    if (FAILED(gD3DDevice->CreateShaderResourceView(gText.glyphs, &v, &gText.glyphView))) return false;
    gText.glyphCapacity = capacity;
    return true;
}

// The font's sheet on the GPU: made again when it grew, else only its changed rows sent.
bool SheetUpload(FontRecord& f) {
    const dwrite::Sheet s = dwrite::FontSheet(f.wrapper);
    // A texture cannot be resized, so a changed size means a new one, filled whole from the
    // sheet's texels.
    if (!f.sheet || f.sheetWidth != s.width || f.sheetHeight != s.height) {
        SafeRelease(f.sheetView);
        SafeRelease(f.sheet);
        D3D11_TEXTURE2D_DESC d{UINT(s.width),
                               UINT(s.height),
                               1,
                               1,
                               DXGI_FORMAT_R8_UNORM,
                               {1, 0},
                               D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE,
                               0,
                               0};
        // The row pitch equals the width because R8_UNORM takes one byte per texel.
        D3D11_SUBRESOURCE_DATA init{s.texels, UINT(s.width), 0};
        if (FAILED(gD3DDevice->CreateTexture2D(&d, &init, &f.sheet))) return false;
        gD3DDevice->CreateShaderResourceView(f.sheet, nullptr, &f.sheetView);
        f.sheetWidth = s.width;
        f.sheetHeight = s.height;
    } else if (s.dirtyBottom > s.dirtyTop) {
        // The box spans full rows and its bottom is exclusive. The source pointer must start at
        // the first changed row, not at the sheet's start: with dirtyTop 10 and width 512 it lies
        // 5120 bytes in.
        D3D11_BOX box{0, UINT(s.dirtyTop), 0, UINT(s.width), UINT(s.dirtyBottom), 1};
        gD3DDeviceContext->UpdateSubresource(f.sheet, 0, &box, s.texels + size_t(s.dirtyTop) * s.width,
                                             UINT(s.width), 0);
    }
    dwrite::SheetClean(f.wrapper);
    return f.sheetView != nullptr;
}

// Leaves the record without GPU objects, wrapper or queue. FontTableRelease also runs this on
// slots that hold no font, so each step has to cope with null members.
void FontRecordEmpty(FontRecord& f) {
    SafeRelease(f.sheetView);
    SafeRelease(f.sheet);
    f.sheetWidth = f.sheetHeight = 0;
    dwrite::FontRelease(f.wrapper);
    f.wrapper = nullptr;
    f.texts = {};
    f.colours = {};
    f.positions = {};
    f.sizes = {};
    f.centred = {};
}

// Turns the first `count` entries into glyph quads in gGlyphs. It clears the list first, so it can
// be run again for the same queue without doubling the text.
void QueueLayout(FontRecord& f, int count) {
    gGlyphs.clear();
    for (int i = 0; i < count; ++i) {
        if (f.texts[i].empty()) continue;
        dwrite::StringLayout(f.wrapper, f.texts[i].c_str(), f.sizes[i], f.positions[i].x, f.positions[i].y,
                             FontColourPack(f.colours[i]),
                             f.centred[i] ? (FW1_CENTER | FW1_VCENTER) : FW1_BOTTOM, gGlyphs);
    }
}

} // namespace

// Packs x into the lowest byte and w into the highest, clamping each channel to 0..1 and rounding
// to nearest. For example (1, 0.5, 0, 1) gives 255, 128, 0, 255, which is 0xFF0080FF.
uint32_t FontColourPack(const D3DXVECTOR4& c) {
    auto channel = [](float v) -> uint32_t {
        if (v >= 1.0f) return 255;
        if (v <= 0.0f) return 0;
        return static_cast<uint32_t>(v * 255.0f + 0.5f);
    };
    return channel(c.w) << 24 | channel(c.z) << 16 | channel(c.y) << 8 | channel(c.x);
}

// Reads back one queued print. The text pointer belongs to the queue and must not be kept past the
// next print into that entry or the font's destruction. The handle is tested before the slot
// indexes the count array.
bool FontPrintEntry(FONT* font, int entry, FontPrintEntryView* out) {
    const FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(font));
    if (!f || entry < 0 || entry >= gFontPrintCount[slot]) return false;
    *out = {f->texts[entry].c_str(), f->colours[entry], f->positions[entry], f->sizes[entry],
            f->centred[entry] != 0};
    return true;
}

// Still reports the last queue after it has been drawn, until a new print restarts it or
// iPrintsHide empties it.
int FontPrintCount(FONT* font) {
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(font));
    return gFontTable.Allocated() && gFontTable.Get(font) ? gFontPrintCount[slot] : 0;
}

const dwrite::Font* FontWrapper(FONT* font) {
    const FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    return f ? f->wrapper : nullptr;
}

const char* FontFilePath(FONT* font) {
    const FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    return f && f->wrapper ? dwrite::FontFilePath(f->wrapper).c_str() : nullptr;
}

void FontFactoriesCreate() {
    if (!dwrite::FactoryCreate()) ke2::ShowEngineMessage("gFW1_Factory not created");
}

void FontFactoriesRelease() {
    dwrite::FactoryRelease();
}

// The count and flag arrays are sized to the table's limit, so a slot the table accepts is a valid
// index into both.
void FontTableAllocate() {
    gFontTable.Allocate(gObjectLimits.Font);
    gFontPrintCount.assign(static_cast<size_t>(gFontTable.Limit()), 0);
    gFontPrintStarted.assign(static_cast<size_t>(gFontTable.Limit()), 0);
}

// The records are emptied before the table goes, since their pointers would be lost with it.
void FontTableRelease() {
    if (gFontTable.Allocated())
        for (int slot = 0; slot < gFontTable.Limit(); ++slot)
            FontRecordEmpty(gFontTable.Slot(slot));
    gFontTable.Release();
    gFontPrintCount.clear();
    gFontPrintStarted.clear();
    TextResourcesRelease();
    gGlyphs = {};
}

// The camera is fixed here for the font's life: its viewport scales the prints and its pass draws
// them.
FONT* iFontCreate(char* faceName, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style,
                  DWRITE_FONT_STRETCH stretch, CAMERA* camera) {
    if (!gFontTable.Allocated()) return nullptr;
    if (!camera) {
        ke2::ShowEngineMessage("Camera Not Found.Font Not Created!");
        return nullptr;
    }
    // Slot 0 stands for the null handle, so a zero here means no slot was obtained.
    const int slot = gFontTable.ReserveSlot();
    if (!slot) return nullptr;
    dwrite::Font* wrapper = dwrite::FontCreate(faceName ? faceName : "", weight, style, stretch);
    if (!wrapper) {
        ke2::ShowEngineMessage("Font Not Created!");
        return nullptr;
    }
    FontRecord& f = gFontTable.Slot(slot);
    f.wrapper = wrapper;
    f.faceName = faceName ? faceName : "";
    f.weight = weight;
    f.style = style;
    f.stretch = stretch;
    f.texts.assign(kFontQueueEntries, std::string());
    f.colours.assign(kFontQueueEntries, D3DXVECTOR4(1, 1, 1, 1));
    f.positions.assign(kFontQueueEntries, D3DXVECTOR2(0, 0));
    f.sizes.assign(kFontQueueEntries, 72.0f);
    f.centred.assign(kFontQueueEntries, 0);
    f.camera = static_cast<int>(reinterpret_cast<intptr_t>(camera));
    gFontPrintCount[slot] = 0;
    gFontPrintStarted[slot] = 0;
    // Committed last, once the wrapper and the full-length queue are in place; the failure returns
    // above leave the slot uncommitted.
    gFontTable.CommitSlot(slot);
    return ke2::HandleFromSlot<FONT>(slot);
}

// Takes the handle by reference and nulls the caller's copy on success; an unknown handle is left
// as it was and gives false.
bool iFontDestroy(FONT*& font) {
    FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    if (!f) return false;
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(font));
    FontRecordEmpty(*f);
    f->faceName.clear();
    f->camera = 0;
    gFontPrintCount[slot] = 0;
    gFontPrintStarted[slot] = 0;
    gFontTable.MarkFreed(slot);
    font = nullptr;
    return true;
}

// Queues one string; nothing is drawn until the camera's pass. Position and size are converted to
// viewport pixels here, so a later viewport change does not move prints already queued.
void iPrint(char* text, float size, D3DXVECTOR2* position, D3DXVECTOR4* colour, FONT* font, bool centred) {
    if (!font || !gRenderEnabled || gScreenWipePending || !position || !colour) return;
    FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    if (!f || f->camera == 0) return;
    const float x = position->x, y = position->y;
    // Positions use a fixed 32 by 24 space centred on the viewport, with y up. Written as a
    // negated range test so that NaN coordinates are rejected as well.
    if (!(x >= -16.0f && x <= 16.0f && y >= -12.0f && y <= 12.0f)) return;
    const CameraRecord* c = CameraSlot(f->camera);
    if (!c) return;
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(font));
    if (!gFontPrintStarted[slot]) {
        gFontPrintCount[slot] = 0;
        gFontPrintStarted[slot] = 1;
    }
    // A full queue drops the print rather than write past its end.
    const int n = gFontPrintCount[slot];
    if (n >= kFontQueueEntries) return;
    const float vw = c->viewport.Width, vh = c->viewport.Height;
    // Maps x from -16..16 to 0..width and y from 12..-12 to 0..height, which turns y downwards. In
    // a 1920 by 1080 viewport (0, 0) lands on (960, 540).
    f->positions[n] = {iFloatInterpolate(x, -16, 16, 0, vw), iFloatInterpolate(y, 12, -12, 0, vh)};
    f->texts[n] = text ? text : "";
    f->colours[n] = *colour;
    // A camera on the display scales text by its share of the display width: a 960 wide viewport
    // on a 1920 wide display turns size 72 into 36. A camera rendering to a texture divides its
    // width by itself and keeps the size.
    const float w = c->rendersToTexture ? vw : static_cast<float>(gDisplayWidth);
    f->sizes[n] = size * iFloatInterpolate(vw, 0, w, 0, 1);
    f->centred[n] = centred;
    gFontPrintCount[slot] = n + 1;
}

// Lays out the queue, uploads the sheet and quads, and draws them in one instanced call. The count
// is left alone.
void FontPrintQueueDraw(int font) {
    FontRecord* f = gFontTable.Allocated() ? gFontTable.Get(font) : nullptr;
    if (!f) return;
    const int count = gFontPrintCount[font];
    if (count > 0 && f->wrapper && gD3DDeviceContext && TextResourcesReady()) {
        // Read before the layout, because laying out strings can itself change the sheet.
        const unsigned generation = dwrite::FontSheet(f->wrapper).generation;
        QueueLayout(*f, count);
        // The sheet was emptied to make room part way through: the earlier quads point at nothing.
        if (dwrite::FontSheet(f->wrapper).generation != generation) QueueLayout(*f, count);
        const CameraRecord* c = CameraSlot(f->camera);
        const UINT n = static_cast<UINT>(gGlyphs.size());
        // The sheet is sent only after the layout, so that it includes the glyphs this queue has
        // just added.
        if (c && n > 0 && SheetUpload(*f) && GlyphBufferReserve(n)) {
            D3D11_MAPPED_SUBRESOURCE m{};
            // Discarding gives fresh memory while the GPU may still be reading the previous font's
            // quads from this shared buffer; all n quads are therefore written anew.
            if (SUCCEEDED(gD3DDeviceContext->Map(gText.glyphs, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
                std::memcpy(m.pData, gGlyphs.data(), n * sizeof(dwrite::GlyphQuad));
                gD3DDeviceContext->Unmap(gText.glyphs, 0);
            }
            // Scales from pixels to the two-unit width of clip space and from sheet texels to
            // 0..1. The viewport size is held to at least 1 to avoid dividing by zero; the sheet
            // size was set by SheetUpload above.
            const float constants[4] = {2.0f / std::max(c->viewport.Width, 1.0f),
                                        2.0f / std::max(c->viewport.Height, 1.0f),
                                        1.0f / float(f->sheetWidth), 1.0f / float(f->sheetHeight)};
            gText.pipeline.Bind(constants);
            DrawTextureList vsList, psList;
            vsList.Add({gText.glyphView, nullptr});
            psList.Add({f->sheetView, gText.pipeline.sampler});
            DrawTexturesBind(D3D11_STAGE_VS, vsList);
            DrawTexturesBind(D3D11_STAGE_PS, psList);
            DrawGeometry g;
            g.indexBuffer = gText.indices;
            DrawIndexedInstanced(g, 6, n);
        }
    }
    // Done even when nothing was drawn, so the next print starts a new queue instead of filling up
    // the old one.
    gFontPrintStarted[font] = 0;
}

// Slot 0 is skipped as the null handle. Each font names a single camera, so its queue is drawn in
// that camera's pass alone.
void FontPrintsRender(int camera) {
    if (!gFontTable.Allocated()) return;
    for (int slot = 1; slot < gFontTable.HighWater() && slot < gFontTable.Limit(); ++slot) {
        const FontRecord* f = gFontTable.Get(slot);
        if (f && f->camera == camera) FontPrintQueueDraw(slot);
    }
}

// Empties the queues at once, so that text already printed is not repeated by later passes. Prints
// made afterwards begin at entry 0, whatever the started flag says, because the count is zero.
void iPrintsHide() {
    if (!gFontTable.Allocated()) return;
    for (int slot = 1; slot < gFontTable.HighWater() && slot < gFontTable.Limit(); ++slot) {
        FontRecord& f = gFontTable.Slot(slot);
        if (!f.inUse || gFontPrintCount[slot] <= 0) continue;
        for (int i = 0; i < gFontPrintCount[slot]; ++i)
            f.texts[i].clear();
        gFontPrintCount[slot] = 0;
    }
}

int ke2::FontLiveCount() {
    return gFontTable.LiveCount();
}
