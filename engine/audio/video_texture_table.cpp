// Video textures: a file's pictures decoded ahead on a worker and uploaded, one due step a frame,
// into a dynamic RGBA texture that a reserved 2D texture slot stands for in materials.
#include "audio/services.h"
#include "audio/video_decode.h"
#include "audio/video_textures.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/render_targets.h"
#include "core/settings.h"
#include "core/zip.h"
#include "ke2_files.h"
#include "ke2_video.h"
#include "mesh/scene_queries.h"
#include "render/texture_tables.h"
#include "win32/files.h"
#include "win32/message_box.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Keeps a table of video records, each tied to a reserved texture slot from creation to
// destruction. Creating a video only stores where its file is; Play opens the decode pipeline and
// makes the frame texture, and Stop undoes both. Texture2DVideoFramesUpdate adds the frame's time
// to the playing videos and calls Step for one that is due, which takes the worker's result and
// uploads its picture. At the end of the file Step either resets the counters for the next loop or
// stops the video.
struct Texture2DVideoRecord : ke2::TableSlot { // inUse, freed
    RenderTargetRecord frameTarget;
    ID3D11SamplerState* sampler = nullptr;
    D3D11_SAMPLER_DESC samplerDesc = TextureSamplerDescDefault();
    std::unique_ptr<VideoDecodePipeline> pipeline;
    int picturesDecoded = 0;
    // Grows by gFrameSeconds * speed each frame; at 1 or more a step is due.
    float stepAccumulator = 0.0f;
    // Set by the first packet read after a start or a loop, so a step without a packet before that
    // is not taken as the end of the file.
    bool started = false;
    bool playing = false;
    bool paused = false;
    std::string path;
    bool loop = false;
    int playCount = 0;
    bool alphaEnable = false;
    float speed = 60.0f;
    int currentFrame = 0;
    std::string zipArchive, zipItem, zipExtension, zipPassword;
    bool fromZip = false;
    bool deleteAfter = false;
    std::string extractedPath; // the zip member's file while playing
    // The 2D texture slot reserved in SlotTake and given back in iTexture2DVideoDestroy; it
    // outlasts Play and Stop.
    intptr_t textureHandle = 0;
};

ke2::ObjectTable<Texture2DVideoRecord> gTexture2DVideoTable(nullptr); // its full message names the file

void Message(const std::string& text) {
    ke2::ShowEngineMessage(text.substr(0, ke2::kMessageBufferSize - 1).c_str());
}

// D3D11 sampler states cannot be changed once made, so each setting edits samplerDesc and comes
// here for a new one. The old one is released first because the create call overwrites the
// pointer. Without a device the sampler stays null.
void SamplerRebuild(Texture2DVideoRecord& r) {
    ReleaseAndNull(r.sampler);
    if (gD3DDevice) gD3DDevice->CreateSamplerState(&r.samplerDesc, &r.sampler);
}

// Returns the slot of a reset record, or 0 when the table is not allocated, the table is full or
// no texture slot can be reserved. Only the full table shows fullMessage here.
int SlotTake(const std::string& fullMessage) {
    if (!gTexture2DVideoTable.Allocated()) return 0;
    const int slot = gTexture2DVideoTable.ReserveSlot();
    if (slot == 0) {
        Message(fullMessage);
        return 0;
    }
    const int texture = Texture2DRenderTargetSlotReserve(3);
    if (texture == 0) return 0;
    Texture2DVideoRecord& r = gTexture2DVideoTable.Slot(slot);
    // Resetting the whole record would wipe freed as well, so it is carried across.
    const uint8_t freed = r.freed;
    r = Texture2DVideoRecord{};
    r.freed = freed;
    SamplerRebuild(r);
    r.textureHandle = texture;
    // Links the texture slot back to its video; textureHandle is the link the other way.
    gTexture2DTable.Slot(texture).video = slot;
    gTexture2DVideoTable.CommitSlot(slot);
    return slot;
}

// The frame texture, of the default usage: each shown picture goes from the worker's buffer
// straight to the device in one copy (no mapped staging copy on the frame).
void FrameTargetCreate(RenderTargetRecord& t, int width, int height) {
    // Nothing is returned on failure: Play checks the texture and its view to learn whether this
    // worked.
    if (!gD3DDevice) return;
    t.textureDesc = D3D11_TEXTURE2D_DESC{UINT(width),
                                         UINT(height),
                                         1,
                                         1,
                                         DXGI_FORMAT_R8G8B8A8_UNORM,
                                         {1, 0},
                                         D3D11_USAGE_DEFAULT,
                                         D3D11_BIND_SHADER_RESOURCE,
                                         0,
                                         0};
    if (gD3DDevice->CreateTexture2D(&t.textureDesc, nullptr, &t.texture) != S_OK) return;
    t.shaderResourceViewDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    t.shaderResourceViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    t.shaderResourceViewDesc.Texture2D = {0, 1};
    gD3DDevice->CreateShaderResourceView(t.texture, &t.shaderResourceViewDesc, &t.shaderResourceView);
}

// One picture into the frame texture; a picture with alpha is made opaque first unless the
// video takes its alpha.
void Upload(Texture2DVideoRecord& r, uint8_t* rgba, bool opaque) {
    // With no picture the texture keeps what it showed before.
    if (!rgba) return;
    const int width = r.pipeline->width, height = r.pipeline->height;
    // Overwrites every fourth byte in the worker's own buffer: a 2x1 picture has 8 bytes, of which
    // 3 and 7 become 255.
    if (opaque)
        for (size_t i = 3; i < size_t(width) * height * 4; i += 4)
            rgba[i] = 255;
    gD3DDeviceContext->UpdateSubresource(r.frameTarget.texture, 0, nullptr, rgba, UINT(width) * 4, 0);
}

void Step(int slot, Texture2DVideoRecord& r) {
    VideoStep s;
    if (!VideoDecodeStepTake(*r.pipeline, s)) return; // not decoded yet: the step stays due
    if (s.packetRead) {
        // Counts steps that read a packet, even if no picture was finished or shown.
        ++r.currentFrame;
        r.started = true;
        r.picturesDecoded += s.pictures;
        // The first finished picture after the start is decoded but never shown.
        if (s.picture >= 0 && r.picturesDecoded >= 2)
            Upload(r, VideoDecodePicture(*r.pipeline, s.picture), s.pictureHasAlpha && !r.alphaEnable);
        // Reached whether the picture was shown or skipped, so a skipped one is handed back too.
        VideoDecodePictureReturn(*r.pipeline, s.picture);
    } else if (r.started) {
        if (r.loop) {
            // The worker has already started the file again; the restart counts as a reset, and
            // the count of restarts carries across it.
            r.picturesDecoded = 0;
            r.currentFrame = 0;
            r.started = false;
            ++r.playCount;
        } else {
            // Stop closes the pipeline and clears the counters itself, so the step ends here.
            iTexture2DVideoStop(ke2::HandleFromSlot<TEXTURE2DVIDEO>(slot));
            return;
        }
    }
    // Set to zero rather than lowered by 1, so the surplus is dropped: with frames of 0.02 s and
    // speed 60 the sum reaches 1.2 every frame, which gives 50 steps a second, not 60.
    r.stepAccumulator = 0.0f;
}

} // namespace

// Has to run before the create calls, as SlotTake returns 0 until the table is allocated.
void Texture2DVideoTableAllocate() {
    gTexture2DVideoTable.Allocate(gObjectLimits.Texture2DVideo);
}

void Texture2DVideoTableRelease() {
    // Covers the whole table; both calls return early for a slot with no live video.
    for (int i = 1; i < gTexture2DVideoTable.Limit(); ++i) {
        TEXTURE2DVIDEO* v = ke2::HandleFromSlot<TEXTURE2DVIDEO>(i);
        iTexture2DVideoStop(v);
        iTexture2DVideoDestroy(v);
    }
    gTexture2DVideoTable.Release();
}

void Texture2DVideoFramesUpdate() {
    // Slot 0 stands for failure and real slots start at 1, so a high-water mark of 1 means there
    // is nothing to update.
    if (!gTexture2DVideoTable.Allocated() || gTexture2DVideoTable.HighWater() <= 1) return;
    for (int i = 1; i < gTexture2DVideoTable.HighWater(); ++i) {
        Texture2DVideoRecord* r = gTexture2DVideoTable.Get(i);
        // A paused video gains no time, so it goes on from the same point without catching up.
        if (!r || !r->playing || !r->frameTarget.texture || r->paused) continue;
        r->stepAccumulator += gFrameSeconds * r->speed;
        if (r->stepAccumulator >= 1.0f) Step(i, *r);
    }
}

bool Texture2DVideoSlotLive(intptr_t video) {
    return gTexture2DVideoTable.Get(video) != nullptr;
}

// The pointers are lent without an added reference: Stop releases the frame target and each
// sampler setting replaces the sampler, so fetch them again for each use. On false neither output
// is written.
bool Texture2DVideoFrameBinding(int video, ID3D11ShaderResourceView** view, ID3D11SamplerState** sampler) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r || !r->frameTarget.shaderResourceView) return false;
    *view = r->frameTarget.shaderResourceView;
    *sampler = r->sampler;
    return true;
}

// Waits for the worker but takes no step itself; that is left to the next frame update. False,
// without waiting, when the video is not live or has no open pipeline.
bool Texture2DVideoStepWait(intptr_t video) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r || !r->pipeline) return false;
    VideoDecodeWaitReady(*r->pipeline);
    return true;
}

// FFmpeg 5 registers its formats and codecs itself. Headless, its log keeps to warnings and errors:
// the stream list each opened video prints is for a player's console, not a test's stderr.
void VideoCodecsRegister() {
    if (win32::IsHeadless()) av_log_set_level(AV_LOG_WARNING);
}

// The file is not opened here, so a handle does not tell whether it exists or can be played; Play
// finds that out.
TEXTURE2DVIDEO* iTexture2DVideoCreate(char* path) {
    const std::string p = path ? path : "";
    const int slot = SlotTake("Video Texture2DVideo Not Created!\nerror code: Too many created.\n" + p);
    if (slot == 0) return nullptr;
    gTexture2DVideoTable.Slot(slot).path = p.substr(0, 1023);
    return ke2::HandleFromSlot<TEXTURE2DVIDEO>(slot);
}

// Only stores the parts of the name; the extraction is left to Play, and path stays unset for such
// a video.
TEXTURE2DVIDEO* iTexture2DVideoFromZipCreate(char* archive, char* item, char* extension, char* password,
                                             bool deleteAfter) {
    const std::string a = archive ? archive : "", i = item ? item : "", e = extension ? extension : "";
    const int slot = SlotTake(
        "Video Texture2DVideo From Zip File Not Created!\nerror code: Too many created.\n" + a + i + "." + e);
    if (slot == 0) return nullptr;
    Texture2DVideoRecord& r = gTexture2DVideoTable.Slot(slot);
    r.zipArchive = a;
    r.zipItem = i;
    r.zipExtension = e;
    r.zipPassword = password ? password : "";
    r.fromZip = true;
    r.deleteAfter = deleteAfter;
    return ke2::HandleFromSlot<TEXTURE2DVIDEO>(slot);
}

void iTexture2DVideoPlay(TEXTURE2DVIDEO* video, float speed, bool loop) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    // A playing video ignores the new speed and loop values; it has to be stopped first.
    if (!r || r->playing) return;
    std::string source = r->path;
    if (r->fromZip) {
        // Extracted again at every Play, over whatever file has the name.
        char out[1024] = {};
        // An empty password goes in as null. out starts zeroed, so it reads as an empty path if
        // nothing is written to it.
        ZipItemExtract(r->zipPassword.empty() ? nullptr : r->zipPassword.c_str(), r->zipItem.c_str(), out,
                       r->zipArchive.c_str(), r->zipExtension.c_str(), false);
        source = r->extractedPath = out;
    }
    // The worker needs loop too, because it restarts the file by itself while Step only resets the
    // counters.
    r->pipeline = VideoDecodeOpen(source.c_str(), loop);
    if (r->pipeline) FrameTargetCreate(r->frameTarget, r->pipeline->width, r->pipeline->height);
    // playing is still false here, so Stop would return at once; the partial work is undone in
    // place instead.
    if (!r->pipeline || !r->frameTarget.texture || !r->frameTarget.shaderResourceView) {
        VideoDecodeClose(r->pipeline);
        RenderTargetRelease(&r->frameTarget);
        if (r->fromZip && r->deleteAfter && !r->extractedPath.empty())
            std::remove(win32::NativePath(r->extractedPath.c_str()).c_str());
        return;
    }
    r->speed = speed;
    r->loop = loop;
    r->playing = true;
}

// Also called from Step, Reset, Destroy and the table's release. alphaEnable and the sampler
// settings are kept for the next Play.
void iTexture2DVideoStop(TEXTURE2DVIDEO* video) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r || !r->playing) return;
    VideoDecodeClose(r->pipeline);
    RenderTargetRelease(&r->frameTarget);
    r->picturesDecoded = 0;
    r->stepAccumulator = 0.0f;
    r->started = r->paused = r->playing = false;
    r->currentFrame = 0;
    r->playCount = 0;
    // Comes after the pipeline is closed, since some platforms refuse to remove a file that is
    // still open.
    if (r->fromZip && r->deleteAfter && !r->extractedPath.empty())
        std::remove(win32::NativePath(r->extractedPath.c_str()).c_str());
    r->extractedPath.clear();
}

void iTexture2DVideoPause(TEXTURE2DVIDEO* video, bool pause) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    // Ignored unless the video is playing, so a pause cannot be set ahead of Play.
    if (r && r->playing) r->paused = pause;
}

bool iTexture2DVideoIsPaused(TEXTURE2DVIDEO* video) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    return r && r->playing && r->paused;
}

bool iTexture2DVideoIsPlaying(TEXTURE2DVIDEO* video) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    return r && r->playing;
}

// A full stop and reopen: the counts return to 0, a pause ends and a zip item is extracted again.
// If reopening fails, the video stays stopped.
void iTexture2DVideoReset(TEXTURE2DVIDEO* video) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r || !r->playing) return;
    const float speed = r->speed;
    const bool loop = r->loop;
    iTexture2DVideoStop(video);
    iTexture2DVideoPlay(video, speed, loop);
}

void iTexture2DVideoAlphaEnable(TEXTURE2DVIDEO* video, bool enable) {
    if (Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video)) r->alphaEnable = enable;
}

// Counts the loop restarts, so it is 0 during the first pass and 1 during the second.
int iTexture2DVideoPlayCount(TEXTURE2DVIDEO* video) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    return r && r->playing ? r->playCount : 0;
}

int iTexture2DVideoCurrentFrame(TEXTURE2DVIDEO* video) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    return r && r->playing ? r->currentFrame : 0;
}

// The size comes from the description that FrameTargetCreate fills at Play. For a video that is
// not live both outputs keep their values.
void iTexture2DVideoDimensions(TEXTURE2DVIDEO* video, int& width, int& height) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return;
    width = static_cast<int>(r->frameTarget.textureDesc.Width);
    height = static_cast<int>(r->frameTarget.textureDesc.Height);
}

void iTexture2DVideoFilePath(TEXTURE2DVIDEO* video, char* out) {
    if (!out) return;
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    // out must have room for 260 bytes; a longer path is cut to 259 characters and the terminator.
    std::snprintf(out, 260, "%s", r ? r->path.c_str() : "NULL");
}

// The handle exists from creation on, so a material can take the texture before Play; Destroy
// gives the slot back.
TEXTURE2D* iTexture2DVideoHandleGet(TEXTURE2DVIDEO* video) {
    const Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    return r ? reinterpret_cast<TEXTURE2D*>(r->textureHandle) : nullptr;
}

void iTexture2DVideoAnisotropicMaxLevelSet(TEXTURE2DVIDEO* video, int level) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return;
    // Kept within 0 to 16: 32 becomes 16 and -1 becomes 0.
    r->samplerDesc.MaxAnisotropy = static_cast<UINT>(std::clamp(level, 0, 16));
    SamplerRebuild(*r);
}

void iTexture2DVideoMinMagMipFilterModeSet(TEXTURE2DVIDEO* video, unsigned long filter) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return;
    // Taken as a D3D11_FILTER number, with no translation or check.
    r->samplerDesc.Filter = static_cast<D3D11_FILTER>(filter);
    SamplerRebuild(*r);
}

void iTexture2DVideoModeSet(TEXTURE2DVIDEO* video, unsigned long addressMode) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return;
    const auto mode = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(addressMode);
    r->samplerDesc.AddressU = r->samplerDesc.AddressV = r->samplerDesc.AddressW = mode;
    SamplerRebuild(*r);
}

void iTexture2DVideoLODSet(TEXTURE2DVIDEO* video, float minLOD, float maxLOD, float mipLODBias) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return;
    r->samplerDesc.MinLOD = minLOD;
    r->samplerDesc.MaxLOD = maxLOD;
    r->samplerDesc.MipLODBias = mipLODBias;
    SamplerRebuild(*r);
}

// The colour shows only on axes whose address mode is border; a null colour changes nothing.
void iTexture2DVideoBorderColorSet(TEXTURE2DVIDEO* video, D3DXVECTOR4* colour) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r || !colour) return;
    r->samplerDesc.BorderColor[0] = colour->x;
    r->samplerDesc.BorderColor[1] = colour->y;
    r->samplerDesc.BorderColor[2] = colour->z;
    r->samplerDesc.BorderColor[3] = colour->w;
    SamplerRebuild(*r);
}

bool iTexture2DVideoDestroy(TEXTURE2DVIDEO*& video) {
    Texture2DVideoRecord* r = gTexture2DVideoTable.Get(video);
    if (!r) return false;
    // Comes before MarkFreed and the reset, because Stop looks the record up by its handle and
    // needs its pipeline and extracted path.
    iTexture2DVideoStop(video);
    gTexture2DVideoTable.MarkFreed(reinterpret_cast<intptr_t>(video));
    TEXTURE2D* texture = reinterpret_cast<TEXTURE2D*>(r->textureHandle);
    Texture2DRenderTargetSlotRelease(texture);
    ReleaseAndNull(r->sampler);
    RenderTargetRelease(&r->frameTarget);
    r->pipeline.reset();
    // Read after MarkFreed, so the value left by that call outlives the reset of the record.
    const uint8_t freed = r->freed;
    *r = Texture2DVideoRecord{};
    r->freed = freed;
    video = nullptr;
    return true;
}
