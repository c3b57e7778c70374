// Writes the 21 default textures the engine loads at start-up, as RGBA8 DDS files through the D3DX
// layer's writer, into the run tree's _res\default\Textures folder. Every texture is built here from
// maths and seeded noise, so each run writes the same bytes.
//
// Usage: ke2_gen_textures <run folder>
#include "d3dx/texture_image.h"
#include "noise.h"
#include "random.h"
#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r, g, b, a;
};

uint8_t Byte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// A width x height image from a texel function of (x, y) in texel units, with a full mip chain of 2x2
// averages when `mips` is set.
d3dx::Image Build(uint32_t width, uint32_t height, bool mips,
                  const std::function<Rgba(double, double)>& texel) {
    d3dx::Image img;
    img.width = width;
    img.height = height;
    img.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    img.mipLevels = mips ? d3dx::FullChain(width, height, 1) : 1;
    if (!img.Allocate()) return img;
    uint8_t* top = img.Data(0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba c = texel(x + 0.5, y + 0.5);
            uint8_t* p = top + (size_t(y) * width + x) * 4;
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        }
    for (uint32_t level = 1; level < img.mipLevels; ++level) {
        const d3dx::Subresource &up = img.subresources[level - 1], &down = img.subresources[level];
        const uint8_t* src = img.Data(level - 1);
        uint8_t* dst = img.Data(level);
        for (uint32_t y = 0; y < down.height; ++y)
            for (uint32_t x = 0; x < down.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0, n = 0;
                    for (uint32_t dy = 0; dy < 2; ++dy)
                        for (uint32_t dx = 0; dx < 2; ++dx) {
                            const uint32_t sx = std::min(2 * x + dx, up.width - 1),
                                           sy = std::min(2 * y + dy, up.height - 1);
                            sum += src[sy * up.rowPitch + sx * 4 + c];
                            ++n;
                        }
                    dst[y * down.rowPitch + x * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
                }
    }
    return img;
}

d3dx::Image Flat(Rgba c) {
    return Build(4, 4, false, [c](double, double) { return c; });
}

// Schlick's reflectance against the cosine of the view angle along u (sampled at v 0.5).
d3dx::Image FresnelRamp(double f0) {
    return Build(256, 4, false, [f0](double x, double) {
        const double f = f0 + (1 - f0) * std::pow(1 - x / 256.0, 5.0);
        return Rgba{f, f, f, 1};
    });
}

// A tileable normal map (tangent space, z out of the surface) of fractal noise heights.
d3dx::Image NoiseNormals(uint32_t size, int period, double depth, uint32_t seed) {
    auto height = [=](double x, double y) {
        return assetkit::Fbm2(x * period / size, y * period / size, period, period, 4, 0.5, seed);
    };
    return Build(size, size, true, [=](double x, double y) {
        const double dx = (height(x + 1, y) - height(x - 1, y)) * depth;
        const double dy = (height(x, y + 1) - height(x, y - 1)) * depth;
        const double len = std::sqrt(dx * dx + dy * dy + 1);
        return Rgba{(-dx / len) * 0.5 + 0.5, (-dy / len) * 0.5 + 0.5, (1 / len) * 0.5 + 0.5, 1};
    });
}

// A white shape on black for the bokeh passes: `inside` gives the signed distance (negative inside)
// of a point in -1..1 units, edges smoothed over one texel.
d3dx::Image Shape(const std::function<double(double, double)>& distance) {
    constexpr uint32_t kSize = 64;
    return Build(kSize, kSize, true, [&](double x, double y) {
        const double u = x / kSize * 2 - 1, v = y / kSize * 2 - 1;
        const double c = std::clamp(0.5 - distance(u, v) * kSize / 2, 0.0, 1.0);
        return Rgba{c, c, c, 1};
    });
}

// Distance to a regular polygon of n sides inscribed in radius r.
double Polygon(double u, double v, int n, double r) {
    const double sector = 2 * kPi / n;
    const double a = std::atan2(v, u);
    const double local = std::fmod(a + 2 * kPi + sector / 2, sector) - sector / 2;
    return std::hypot(u, v) * std::cos(local) - r * std::cos(sector / 2);
}

// Soft dark spots scattered on white (dust on a lens or on film).
d3dx::Image Specks(uint32_t size, int count, double radius, double darkness, const char* name, bool onBlack) {
    assetkit::Pcg32 random = assetkit::Pcg32::For(name);
    struct Spot {
        double x, y, r, k;
    };
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i)
        spots.push_back({random.Uniform() * size, random.Uniform() * size, radius * random.Range(0.3, 1.0),
                         random.Range(0.3, 1.0)});
    return Build(size, size, true, [&](double x, double y) {
        double dirt = 0;
        for (const Spot& s : spots) {
            // Wrapped distance, so that the image tiles.
            const double dx = std::remainder(x - s.x, double(size)),
                         dy = std::remainder(y - s.y, double(size));
            const double d = std::hypot(dx, dy) / s.r;
            if (d < 1) dirt = std::max(dirt, s.k * (1 - d * d));
        }
        const double c = onBlack ? dirt * darkness : 1 - dirt * darkness;
        return Rgba{c, c, c, 1};
    });
}

struct Output {
    const char* path; // under _res/default/Textures
    d3dx::Image image;
};

bool Write(const std::filesystem::path& root, const Output& o) {
    std::vector<uint8_t> bytes;
    if (FAILED(d3dx::WriteDds(o.image, &bytes))) {
        std::fprintf(stderr, "ke2_gen_textures: cannot encode %s\n", o.path);
        return false;
    }
    if (!assetkit::WriteFile(root / o.path, std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "ke2_gen_textures: cannot write %s\n", o.path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ke2_gen_textures <run folder>\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "_res" / "default" / "Textures";
    const Output outputs[] = {
        // A faint checker: what an untextured mesh shows, under its material colour.
        {"default_diffuse_map.dds", Build(64, 64, true,
                                          [](double x, double y) {
                                              const bool odd = (int(x / 8) + int(y / 8)) % 2;
                                              const double c = odd ? 0.88 : 1.0;
                                              return Rgba{c, c, c, 1};
                                          })},
        {"default_fresnel_map.dds", FresnelRamp(0.04)},
        {"default_Ocean_fresnel_map.dds", FresnelRamp(0.02)},
        {"default_black.dds", Flat({0, 0, 0, 1})},
        {"point_light_diffusemap.dds", Build(64, 64, true,
                                             [](double x, double y) {
                                                 const double d = std::hypot(x / 32 - 1, y / 32 - 1);
                                                 const double a = std::pow(std::clamp(1 - d, 0.0, 1.0), 2.0);
                                                 return Rgba{1, 1, 1, a};
                                             })},
        {"noise_nm.dds", NoiseNormals(128, 8, 4.0, 11)},
        {"bokeh_shapes/Bokeh_Circle.dds", Shape([](double u, double v) { return std::hypot(u, v) - 0.85; })},
        {"bokeh_shapes/Bokeh_Hex.dds", Shape([](double u, double v) { return Polygon(u, v, 6, 0.9); })},
        {"bokeh_shapes/Bokeh_Oct.dds", Shape([](double u, double v) { return Polygon(u, v, 8, 0.88); })},
        {"bokeh_shapes/Bokeh_Cross.dds", Shape([](double u, double v) {
             const double au = std::fabs(u), av = std::fabs(v);
             const double bar = std::max(std::min(au, av) - 0.18, std::max(au, av) - 0.85);
             return bar;
         })},
        {"Lens_Flare_Dirt/lensdirt.dds", Specks(256, 60, 14, 0.8, "lensdirt", true)},
        {"film_grain/film_grain_base.dds", Build(128, 128, false,
                                                 [](double x, double y) {
                                                     const double n = assetkit::Noise2(x, y, 128, 128, 7);
                                                     const double c = 0.5 + 0.5 * n;
                                                     return Rgba{c, c, c, 1};
                                                 })},
        // Cross-processing: contrast raised in red and green, blue lifted and flattened.
        {"xpro_gradient/xpro_gradient_default.dds",
         Build(256, 4, false,
               [](double x, double) {
                   const double t = x / 256.0;
                   const double s = t * t * (3 - 2 * t);
                   return Rgba{0.3 * t + 0.7 * s, 0.15 * t + 0.85 * s, 0.15 + 0.7 * t, 1};
               })},
        {"film_dirt/Film_Dirt_000.dds", Specks(256, 40, 5, 0.9, "filmdirt", false)},
        {"default_white.dds", Flat({1, 1, 1, 1})},
        {"default_normalmap.dds", Flat({0.5, 0.5, 1, 1})},
        {"normal_map_A.dds", NoiseNormals(128, 4, 3.0, 21)},
        {"normal_map_B.dds", NoiseNormals(128, 16, 2.0, 31)},
        // Specular strength 0.5 (red) at full gloss (green): the material's power unchanged.
        {"specmap_05_32.dds", Flat({0.5, 1, 0.5, 1})},
        {"default_grey.dds", Flat({0.5, 0.5, 0.5, 1})},
        {"ocean/perlin_noise.dds", Build(128, 128, true,
                                         [](double x, double y) {
                                             const double n =
                                                 assetkit::Fbm2(x / 32, y / 32, 4, 4, 5, 0.5, 41);
                                             const double c = 0.5 + 0.5 * n;
                                             return Rgba{c, c, c, 1};
                                         })},
    };
    for (const Output& o : outputs)
        if (!Write(root, o)) return 1;
    return 0;
}
