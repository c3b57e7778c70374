// Stand-in for the video textures and the video player. Replaced in place by the video module's work.
#include "audio/services.h"
#include "core/object_table.h"
#include "core/settings.h"
#include "mesh/scene_queries.h"

namespace {
struct Texture2DVideoRecord : ke2::TableSlot {};
ke2::ObjectTable<Texture2DVideoRecord> gTexture2DVideoTable("Max Video Textures Created!");
} // namespace

void Texture2DVideoTableAllocate() {
    gTexture2DVideoTable.Allocate(gObjectLimits.Texture2DVideo);
}
void Texture2DVideoTableRelease() {
    gTexture2DVideoTable.Release();
}
void Texture2DVideoFramesUpdate() {}
bool Texture2DVideoSlotLive(intptr_t video) {
    return gTexture2DVideoTable.Get(video) != nullptr;
}
bool Texture2DVideoFrameBinding(int, ID3D11ShaderResourceView**, ID3D11SamplerState**) {
    return false;
}
// FFmpeg 5 registers its formats and codecs itself; nothing to call.
void VideoCodecsRegister() {}
void VideoPlayerStopRequest() {}
