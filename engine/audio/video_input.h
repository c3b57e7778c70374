// FFmpeg inputs and decoders for the video textures and the video player. Only local files open:
// the file protocol is the only one allowed, so a path that reads as a URL, or a playlist naming
// other resources, opens nothing beyond the file system.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Opens an engine path (backslashes allowed) and reads its stream information; null on failure.
// The interrupt callback, when given, is installed before the file opens.
AVFormatContext* VideoInputOpen(const char* path, const AVIOInterruptCB* interrupt);
// Opens the file for reading through FFmpeg's I/O layer (the player's existence check); < 0 on failure.
int VideoIoOpen(AVIOContext** io, const char* path, const AVIOInterruptCB* interrupt);
// The decoder of a stream, opened; null when there is none or it does not open. The stream's time
// base becomes the decoder's packet time base.
AVCodecContext* VideoDecoderOpen(const AVStream* stream);
// The first stream of a media type, -1 when there is none.
int VideoStreamFirst(const AVFormatContext* input, AVMediaType type);
