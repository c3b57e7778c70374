// The capture formats stb does not write: TIFF through libtiff, GIF through giflib (quantised to 256
// colours) and Windows Media Photo (JPEG XR) through jxrlib, each into a byte vector.
#include "d3dx/image_writers.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>
#include <tiffio.h>
extern "C" {
#include <JXRGlue.h>
}
// jxrlib's headers define these as macros.
#undef min
#undef max

namespace d3dx {
namespace {

// A growing byte vector behind a read, write and seek position: the stream that libtiff and jxrlib
// write through.
struct MemoryFile {
    std::vector<uint8_t>* bytes;
    size_t pos = 0;
    // Grows the vector only when the write ends past it, so a library that seeks back to patch a
    // header overwrites bytes in place. With 6 bytes held and pos 4, writing 8 resizes to 12.
    // After a seek past the end, resize fills the gap with zeros.
    size_t Write(const void* data, size_t size) {
        if (pos + size > bytes->size()) bytes->resize(pos + size);
        std::memcpy(bytes->data() + pos, data, size);
        pos += size;
        return size;
    }
    // Returns a short count near the end and 0 at or past it; JxrRead turns a short count into an
    // error, while TiffRead hands it to libtiff.
    size_t Read(void* data, size_t size) {
        const size_t n = pos < bytes->size() ? std::min(size, bytes->size() - pos) : 0;
        std::memcpy(data, bytes->data() + pos, n);
        pos += n;
        return n;
    }
};

tmsize_t TiffRead(thandle_t h, void* data, tmsize_t size) {
    return static_cast<tmsize_t>(static_cast<MemoryFile*>(h)->Read(data, size_t(size)));
}
tmsize_t TiffWrite(thandle_t h, void* data, tmsize_t size) {
    return static_cast<tmsize_t>(static_cast<MemoryFile*>(h)->Write(data, size_t(size)));
}
// toff_t is unsigned, so a negative offset arrives wrapped and the addition wraps it back: -8 from
// the end of 100 bytes gives 92. Seeking never grows the vector; the next Write does.
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes->size() : 0;
    f->pos = size_t(base + offset);
    return f->pos;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<MemoryFile*>(h)->bytes->size();
}
// Returning 0 tells libtiff that the file can't be mapped, so it goes through TiffRead instead.
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

int GifAppend(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

MemoryFile* Stream(WMPStream* s) {
    return static_cast<MemoryFile*>(s->state.pvObj);
}
ERR JxrClose(WMPStream** s) {
    *s = nullptr; // the caller owns the stream
    return WMP_errSuccess;
}
Bool JxrEos(WMPStream* s) {
    return Stream(s)->pos >= Stream(s)->bytes->size();
}
ERR JxrRead(WMPStream* s, void* data, size_t size) {
    return Stream(s)->Read(data, size) == size ? WMP_errSuccess : WMP_errFileIO;
}
ERR JxrWrite(WMPStream* s, const void* data, size_t size) {
    Stream(s)->Write(data, size);
    return WMP_errSuccess;
}
ERR JxrSetPos(WMPStream* s, size_t pos) {
    Stream(s)->pos = pos;
    return WMP_errSuccess;
}
ERR JxrGetPos(WMPStream* s, size_t* pos) {
    *pos = Stream(s)->pos;
    return WMP_errSuccess;
}

} // namespace

bool WriteTiff(const uint8_t* rgba, int width, int height, std::vector<uint8_t>* out) {
    out->clear();
    MemoryFile file{out};
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFClientOpen("capture", "w", &file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                TiffMap, TiffUnmap);
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // RGB takes three of the four samples; the fourth has to be declared, here as alpha that isn't
    // multiplied into the colour.
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Asked for after the size and sample tags, because libtiff derives the default from the
    // length of a scanline.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    // TIFFWriteScanline takes a mutable buffer and may change it while encoding, so each row is
    // copied out of the const picture.
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height && ok; ++y) {
        std::memcpy(row.data(), rgba + size_t(y) * row.size(), row.size());
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // Closing flushes the last strip and writes the directory, so `out` is complete only after it.
    // It runs after a failed row too.
    TIFFClose(tiff);
    return ok && !out->empty();
}

bool WriteGif(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out) {
    out->clear();
    const size_t texels = size_t(width) * size_t(height);
    std::vector<GifByteType> r(texels), g(texels), b(texels), indices(texels);
    for (size_t i = 0; i < texels; ++i) {
        r[i] = rgb[i * 3];
        g[i] = rgb[i * 3 + 1];
        b[i] = rgb[i * 3 + 2];
    }
    // In: the most colours wanted; out: the number found. The palette starts zeroed, so unused
    // entries stay black and the map below can always have 256 entries, as giflib needs a power of
    // two.
    int colours = 256;
    GifColorType palette[256] = {};
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &colours, r.data(), g.data(), b.data(),
                          indices.data(), palette) != GIF_OK)
        return false;
    int error = 0;
    GifFileType* gif = EGifOpen(out, GifAppend, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(256, palette);
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; y < height && ok; ++y)
        ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(width), width) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whatever happened above.
    if (map) GifFreeMapObject(map);
    // The close stands left of && so that it runs even after a failure: it writes the trailer and
    // frees `gif`.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok && !out->empty();
}

bool WriteWmp(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out) {
    out->clear();
    PKCodecFactory* codecs = nullptr;
    // The only early return: later failures just clear ok, so that both Release calls below are
    // reached.
    if (Failed(PKCreateCodecFactory(&codecs, WMP_SDK_VERSION))) return false;
    PKImageEncode* encoder = nullptr;
    bool ok = !Failed(codecs->CreateCodec(&IID_PKImageWmpEncode, reinterpret_cast<void**>(&encoder)));
    MemoryFile file{out};
    WMPStream stream{};
    stream.state.pvObj = &file;
    stream.Close = JxrClose;
    stream.EOS = JxrEos;
    stream.Read = JxrRead;
    stream.Write = JxrWrite;
    stream.SetPos = JxrSetPos;
    stream.GetPos = JxrGetPos;
    // Lossless, full colour, as the capture was.
    CWMIStrCodecParam params{};
    params.cfColorFormat = YUV_444;
    params.bdBitDepth = BD_LONG;
    params.bfBitstreamFormat = SPATIAL;
    params.olOverlap = OL_ONE;
    params.sbSubband = SB_ALL;
    params.uiDefaultQPIndex = 1;
    params.uiDefaultQPIndexAlpha = 1;
    std::vector<uint8_t> pixels(rgb, rgb + size_t(width) * size_t(height) * 3);
    // The chain stops at the first failure, so a missing encoder is never dereferenced. Rows are
    // width * 3 bytes with no padding.
    ok = ok && !Failed(encoder->Initialize(encoder, &stream, &params, sizeof params)) &&
         !Failed(encoder->SetPixelFormat(encoder, GUID_PKPixelFormat24bppRGB)) &&
         !Failed(encoder->SetSize(encoder, width, height)) &&
         !Failed(encoder->SetResolution(encoder, 96.0f, 96.0f)) &&
         !Failed(encoder->WritePixels(encoder, U32(height), pixels.data(), U32(width * 3)));
    if (encoder) encoder->Release(&encoder);
    codecs->Release(&codecs);
    return ok && !out->empty();
}

} // namespace d3dx
