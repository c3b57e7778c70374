// The game's textures: each job draws one or more pictures and hands them to the sink with the
// run-tree path and the storage format; the program turns them into DDS files with full mip
// chains.
#pragma once
#include "noise.h"
#include "picture.h"
#include "random.h"
#include "sdf.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gametex {

using assetkit::Grey;
using assetkit::Mix;
using assetkit::Picture;
using assetkit::Rgba;

constexpr double kPi = 3.14159265358979323846;

// BC1 for opaque colour and normal maps (alpha 1), BC3 for colour with alpha, RGBA8 for small or
// sharp images that must not show block artefacts.
enum class Storage { Bc1, Bc3, Rgba8 };

class Sink {
  public:
    virtual ~Sink() = default;
    // One picture (a 2D texture) or six (a cube's faces +X -X +Y -Y +Z -Z). Paths use backslashes as
    // the game names them, relative to the run tree.
    virtual void Put(const std::string& path, std::vector<Picture> faces, Storage storage) = 0;
    void Put(const std::string& path, Picture picture, Storage storage) {
        std::vector<Picture> faces;
        faces.push_back(std::move(picture));
        Put(path, std::move(faces), storage);
    }
    // The fonts in the run tree, for text in sprites.
    std::string fontUi, fontTech;
};

using Job = std::function<void(Sink&)>;

// Every picture is drawn from a function of texture coordinates in [0, 1).
inline Picture Draw(int w, int h, const std::function<Rgba(double u, double v)>& f) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.At(x, y) = f((x + 0.5) / w, (y + 0.5) / h);
    return p;
}

// A greyscale height field sampled from a tileable function.
struct HeightField {
    int width = 0, height = 0;
    std::vector<float> h;
    float At(int x, int y) const {
        x = ((x % width) + width) % width;
        y = ((y % height) + height) % height;
        return h[size_t(y) * width + x];
    }
};
inline HeightField Heights(int w, int h, const std::function<double(double u, double v)>& f) {
    HeightField field{w, h, std::vector<float>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            field.h[size_t(y) * w + x] = static_cast<float>(f((x + 0.5) / w, (y + 0.5) / h));
    return field;
}
// The tangent-space normal map of a height field (x along u, y along v, z out), wrapping at the
// edges. Scaled so that nine in ten normals tilt less than atan(steepness): fields of any height
// range give a usable relief.
Picture NormalMap(const HeightField& field, double steepness);

// Tileable fractal noise in [0, 1] at a base frequency of `cells` per picture.
inline double Fbm(double u, double v, int cells, int octaves, uint32_t seed, double gain = 0.5) {
    return 0.5 + 0.5 * assetkit::Fbm2(u * cells, v * cells, cells, cells, octaves, gain, seed);
}
inline double Smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
inline uint32_t Seed(const std::string& name) {
    return static_cast<uint32_t>(assetkit::Hash64(name));
}
inline Rgba Colour(double r, double g, double b, double a = 1) {
    return {float(r), float(g), float(b), float(a)};
}

std::vector<Job> TrackJobs();
std::vector<Job> RegistryJobs();

} // namespace gametex
