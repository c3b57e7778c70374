/*
 * Decodes a TIFF or JPEG XR capture into 8-bit RGB rows without padding. Both readers open the
 * file, learn its size, resize the caller's vector to width * height * 3 and return whether it
 * worked. Use the outputs only after true: the TIFF reader leaves them untouched on failure, while
 * the JPEG XR reader may already have set them.
 */
#include "support/capture_readers.h"

#include <fstream>
#include <iterator>

#include <tiffio.h>
extern "C" {
#include <JXRGlue.h>
}

namespace ke2test {

bool ReadTiffRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return false;
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> abgr(size_t(w) * h);
    // A size tag that is absent leaves its 0 in place, so the vector is empty and the decode is
    // skipped.
    const bool ok = !abgr.empty() && TIFFReadRGBAImageOriented(tiff, w, h, abgr.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!ok) return false;
    rgb->resize(abgr.size() * 3);
    for (size_t i = 0; i < abgr.size(); ++i) {
        (*rgb)[i * 3] = uint8_t(TIFFGetR(abgr[i]));
        (*rgb)[i * 3 + 1] = uint8_t(TIFFGetG(abgr[i]));
        (*rgb)[i * 3 + 2] = uint8_t(TIFFGetB(abgr[i]));
    }
    *width = int(w);
    *height = int(h);
    return true;
}

bool ReadWmpRgb(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    // The library picks its decoder by file extension, and does not know ".wmp": the bytes go to the
    // JPEG XR decoder directly.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    PKCodecFactory* codecs = nullptr;
    if (Failed(PKCreateCodecFactory(&codecs, WMP_SDK_VERSION))) return false;
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    // The && chain stops at the first failure, so decoder is not used unless it was created.
    bool ok = !Failed(CreateWS_Memory(&stream, bytes.data(), bytes.size())) &&
              !Failed(codecs->CreateCodec(&IID_PKImageWmpDecode, reinterpret_cast<void**>(&decoder))) &&
              !Failed(decoder->Initialize(decoder, stream));
    I32 w = 0, h = 0;
    PKPixelFormatGUID format{};
    // Nothing is converted: a format other than 24-bit RGB is refused, because the buffer below
    // holds three bytes a pixel.
    ok = ok && !Failed(decoder->GetSize(decoder, &w, &h)) && w > 0 && h > 0 &&
         !Failed(decoder->GetPixelFormat(decoder, &format)) && IsEqualGUID(format, GUID_PKPixelFormat24bppRGB);
    if (ok) {
        rgb->resize(size_t(w) * size_t(h) * 3);
        PKRect all{0, 0, w, h};
        // The stride has no padding, so 640 pixels take 1920 bytes.
        ok = !Failed(decoder->Copy(decoder, &all, rgb->data(), U32(w * 3)));
    }
    if (decoder) decoder->Release(&decoder);
    if (stream) stream->Close(&stream); // the decoder does not own a stream it was handed
    codecs->Release(&codecs);
    *width = int(w);
    *height = int(h);
    return ok;
}

} // namespace ke2test
