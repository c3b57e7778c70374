// Video: video textures, which play a file's pictures onto a texture that any material can take,
// and the full-screen video player, which plays one file with its sound in a window of its own
// while the engine window is hidden. Only local files are opened.
//
// A video texture decodes ahead on a worker thread; once per rendered frame it advances by its
// speed (decoding steps a second) and a due step shows the next decoded packet's picture. The
// first picture after Play is never shown.
#pragma once
#include "ke2_types.h"

struct TEXTURE2D;
struct TEXTURE2DVIDEO;

// Nothing is opened until Play; the file's existence is not tested.
KE2_API TEXTURE2DVIDEO* iTexture2DVideoCreate(char* path);
// Play extracts item.extension beside the archive each time; with deleteAfter, Stop deletes it.
KE2_API TEXTURE2DVIDEO* iTexture2DVideoFromZipCreate(char* archive, char* item, char* extension,
                                                     char* password, bool deleteAfter);
// speed: decoding steps a second (at most one a rendered frame). loop: start again at the end.
KE2_API void iTexture2DVideoPlay(TEXTURE2DVIDEO* video, float speed, bool loop);
KE2_API void iTexture2DVideoStop(TEXTURE2DVIDEO* video);
KE2_API void iTexture2DVideoPause(TEXTURE2DVIDEO* video, bool pause);
KE2_API bool iTexture2DVideoIsPaused(TEXTURE2DVIDEO* video);
KE2_API bool iTexture2DVideoIsPlaying(TEXTURE2DVIDEO* video);
// Stop, then Play with the speed and loop of the last Play.
KE2_API void iTexture2DVideoReset(TEXTURE2DVIDEO* video);
// Texel alpha from the picture (255 where it has none) instead of 255.
KE2_API void iTexture2DVideoAlphaEnable(TEXTURE2DVIDEO* video, bool enable);
// Times a looping video started again since Play; 0 while not playing.
KE2_API int iTexture2DVideoPlayCount(TEXTURE2DVIDEO* video);
// Steps that read a packet since the video (re)started; 0 while not playing.
KE2_API int iTexture2DVideoCurrentFrame(TEXTURE2DVIDEO* video);
// The frame texture's size; 0 x 0 while not playing.
KE2_API void iTexture2DVideoDimensions(TEXTURE2DVIDEO* video, int& width, int& height);
// At most 260 characters with the terminator; "NULL" for a video that is not live.
KE2_API void iTexture2DVideoFilePath(TEXTURE2DVIDEO* video, char* out);
// The texture slot that stands for the video in materials.
KE2_API TEXTURE2D* iTexture2DVideoHandleGet(TEXTURE2DVIDEO* video);
// Sampler settings (clamped where they have a range); each rebuilds the sampler.
KE2_API void iTexture2DVideoAnisotropicMaxLevelSet(TEXTURE2DVIDEO* video, int level);
KE2_API void iTexture2DVideoMinMagMipFilterModeSet(TEXTURE2DVIDEO* video, unsigned long filter);
KE2_API void iTexture2DVideoModeSet(TEXTURE2DVIDEO* video, unsigned long addressMode);
KE2_API void iTexture2DVideoLODSet(TEXTURE2DVIDEO* video, float minLOD, float maxLOD, float mipLODBias);
KE2_API void iTexture2DVideoBorderColorSet(TEXTURE2DVIDEO* video, D3DXVECTOR4* colour);
KE2_API bool iTexture2DVideoDestroy(TEXTURE2DVIDEO*& video);

// The full-screen player: one video at a time, which needs both a video and an audio stream.
// Nothing happens while a video plays or when the file does not exist.
KE2_API void iVideoPlay(char* path);
// Extracts item.extension beside the archive (a file already there is used) and plays it; with
// deleteAfter the extracted file is deleted once the playback has ended.
KE2_API void iVideoPlayFromZip(char* archive, char* item, char* extension, char* password, bool deleteAfter);
// Ends the playback after the next packet the player reads.
KE2_API void iVideoStop();
KE2_API bool iVideoIsPlaying();
// Seconds from the start; negative targets seek backwards. A request before the last was taken
// is dropped.
KE2_API void iVideoSeekPositionSet(double seconds);
// The sound's clock in seconds; 0 while nothing plays or the playback is starting.
KE2_API float iVideoSeekPosition();
// The message line under the picture: font and size, and the switch, only while nothing plays.
KE2_API void iVideoTextMessageCreate(char* fontPath, int size);
KE2_API void iVideoTextMessageEnable(bool enable);
// The message's text and colour, only while a video plays.
KE2_API void iVideoTextMessageSet(char* text, int r, int g, int b);
// A key held down in the player's window, by its SDL 1.2 key number (0 to 322).
KE2_API bool iVideoSDLKeyClick(int key);
