// The tracks' surface materials (road, metal, rock, concrete, water, buildings), each a height field
// with its colour, normal and specular maps drawn from it; the glowing patterns of the emissive
// slots; the sky dome and the cloud layers.
#include "textures.h"

#include <algorithm>

namespace gametex {

// Works in two passes over the same slopes: the first samples every fourth texel each way to find
// a typical steepness, the second scales every slope by it and writes the normals. HeightField::At
// wraps the neighbours, so a tileable field gives a tileable map. The field must hold at least one
// texel.
Picture NormalMap(const HeightField& f, double steepness) {
    // Slopes per picture width, so the look does not depend on the resolution.
    const auto slope = [&](int x, int y, double& dx, double& dy) {
        // The central difference spans two texels, or 2 / width of the picture, so multiplying by
        // width / 2 gives the slope per unit of u.
        dx = (f.At(x + 1, y) - f.At(x - 1, y)) * f.width * 0.5;
        dy = (f.At(x, y + 1) - f.At(x, y - 1)) * f.height * 0.5;
    };
    std::vector<double> magnitudes;
    for (int y = 0; y < f.height; y += 4)
        for (int x = 0; x < f.width; x += 4) {
            double dx, dy;
            slope(x, y, dx, dy);
            magnitudes.push_back(std::hypot(dx, dy));
        }
    // The index of the 90th percentile. A 512 by 512 field gives 16384 samples and index 14745,
    // and rounding down keeps it inside the vector.
    const size_t at = magnitudes.size() * 9 / 10;
    // Only the element at this index has to be in its sorted place, so a partial ordering is
    // enough and a full sort is avoided.
    std::nth_element(magnitudes.begin(), magnitudes.begin() + at, magnitudes.end());
    // If the percentile slope is 4 and steepness is 0.8, the scale is 0.2 and that slope becomes
    // 0.8, a tilt of about 39 degrees. A percentile of zero would divide by zero, so it yields a
    // scale of 0 and a flat map instead.
    const double scale = magnitudes[at] > 0 ? steepness / magnitudes[at] : 0;
    Picture p(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            double dx, dy;
            slope(x, y, dx, dy);
            dx *= scale;
            dy *= scale;
            const double l = std::sqrt(dx * dx + dy * dy + 1);
            // The normal is (-dx, -dy, 1) / l, moved from [-1, 1] to [0, 1]. A slope of dx = 0.75,
            // dy = 0 gives l = 1.25 and the colour (0.2, 0.5, 0.9); level ground gives (0.5, 0.5,
            // 1).
            p.At(x, y) = Colour(0.5 - 0.5 * dx / l, 0.5 - 0.5 * dy / l, 0.5 + 0.5 / l);
        }
    return p;
}

namespace {

const std::string kTex = "drovane_res\\textures\\";

// What a material gives at a point: height in [0, 1], colour, specular level and gloss.
struct Surface {
    // For the normal map only differences count: NormalMap rescales the slopes, so a constant
    // offset or a common positive factor on all heights leaves the result unchanged.
    double height = 0;
    Rgba colour = Grey(0.5f);
    double specular = 0.2, gloss = 0.3;
};
using Material = std::function<Surface(double u, double v)>;

// The maps a material's files hold.
enum class Map { Diffuse, Normal, Specular, Reflect };
struct MaterialFile {
    Map map;
    std::string path; // under drovane_res\textures
};

// Evaluates the material once per texel and derives every listed file from those same samples, so
// the relief, colour and shine of one material line up. The lambda copies its arguments because
// the job runs after this call has returned. The bump value matters only if a Normal file is
// listed.
Job MaterialJob(Material material, double bump, std::vector<MaterialFile> files, int size = 512) {
    return [=](Sink& sink) {
        std::vector<Surface> s(size_t(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                s[size_t(y) * size + x] = material((x + 0.5) / size, (y + 0.5) / size);
        for (const MaterialFile& f : files) {
            Picture p(size, size);
            if (f.map == Map::Normal) {
                HeightField h{size, size, std::vector<float>(s.size())};
                for (size_t i = 0; i < s.size(); ++i)
                    h.h[i] = float(s[i].height);
                p = NormalMap(h, bump);
            } else {
                for (size_t i = 0; i < s.size(); ++i) {
                    const Surface& t = s[i];
                    switch (f.map) {
                    case Map::Diffuse:
                        p.texels[i] = t.colour;
                        // Overrides whatever alpha the material's colour arithmetic left behind,
                        // since the picture goes out as opaque BC1.
                        p.texels[i].a = 1;
                        break;
                    case Map::Specular:
                        // Specular level goes in red and gloss in green; blue stays zero.
                        p.texels[i] = Colour(t.specular, t.gloss, 0);
                        break;
                    default:
                        // Only Reflect gets here, as Normal was handled above. The mask is the
                        // specular level raised by half and capped at 1: the flat parts of
                        // FloorGrid, at 0.6, become 0.9 and its lines, at 0.2, become 0.3.
                        p.texels[i] = Grey(float(std::clamp(t.specular * 1.5, 0.0, 1.0)));
                        break;
                    }
                }
            }
            sink.Put(kTex + f.path, std::move(p), Storage::Bc1);
        }
    };
}

// Dark fine-grained asphalt with worn edge lines and a dashed centre line; u across the road.
Material Asphalt(const std::string& name, Rgba base, Rgba line) {
    // The name acts only as a noise seed here, so renaming a material redraws its picture. Each
    // noise layer takes its own offset from the seed, which keeps the layers from repeating one
    // another's pattern; the other materials do the same.
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double grain = Fbm(u, v, 64, 3, seed), patches = Fbm(u, v, 4, 3, seed + 1);
        // The distance to the nearer of the two edge lines, centred at u = 0.06 and u = 0.94.
        const double edge = std::min(std::fabs(u - 0.06), std::fabs(u - 0.94));
        // Four dashes to the picture, each covering the first half of its quarter: v = 0.1 gives
        // 0.4 and is painted, v = 0.2 gives 0.8 and is a gap. The count has to stay whole for the
        // dashes to continue across the tile edge.
        const double dash = std::fmod(v * 4, 1.0) < 0.5 ? 1 : 0;
        const double paint = std::max(1 - Smoothstep(0.008, 0.014, edge),
                                      dash * (1 - Smoothstep(0.006, 0.011, std::fabs(u - 0.5))));
        // High values mean well-kept paint, not worn paint: at 1 the line colour is applied in
        // full, at 0 only 40 percent of it remains.
        const double wear = Smoothstep(0.35, 0.65, Fbm(u, v, 16, 3, seed + 2));
        s.height = 0.6 * grain + 0.3 * patches + 0.1 * paint;
        s.colour =
            Mix(base * float(0.75 + 0.45 * grain + 0.2 * patches), line, float(paint * (0.4 + 0.6 * wear)));
        s.specular = 0.15 + 0.25 * paint + 0.1 * (1 - patches);
        s.gloss = 0.25 + 0.3 * paint;
        return s;
    };
}

// Riveted metal panels: `cells` panels a side with recessed seams, brushed streaks, a little rust.
Material Panels(const std::string& name, Rgba base, int cells, double brushed) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double fu = u * cells, fv = v * cells;
        const double cu = fu - std::floor(fu), cv = fv - std::floor(fv);
        // The distance to the nearest panel edge as a fraction of the panel, from 0 on the seam to
        // 0.5 in the middle. The groove factor made from it is 0 on the seam, which lowers the
        // height and darkens the colour there.
        const double seam = std::min({cu, 1 - cu, cv, 1 - cv});
        const double groove = Smoothstep(0.0, 0.03, seam);
        double rivet = 0;
        // One rivet near each corner. Its radius of 0.03 around 0.08 ends 0.05 from the edge,
        // clear of the groove, which ends at 0.03.
        for (double ru : {0.08, 0.92})
            for (double rv : {0.08, 0.92})
                rivet = std::max(rivet, 1 - Smoothstep(0.015, 0.03, std::hypot(cu - ru, cv - rv)));
        // Numbers the panel from its column and row: with 4 cells, u = 0.6 and v = 0.3 fall in
        // column 2, row 1, giving 19. The numbers stay distinct up to 17 cells a side.
        const int panel = int(std::floor(fu)) + 17 * int(std::floor(fv));
        // A fresh generator seeded with the panel number makes the same first draw for every texel
        // of the panel, so the tone is even within it and changes at the seams.
        const double tone = 0.85 + 0.15 * assetkit::Pcg32(seed + panel).Uniform();
        // Compressing u twentyfold draws the noise out into long streaks along u.
        const double streak = Fbm(u * 0.05, v, 64, 2, seed + 1);
        // Noise below 0.62 gives no rust at all, which confines it to scattered spots; it is
        // complete from 0.8 upwards.
        const double rust = Smoothstep(0.62, 0.8, Fbm(u, v, 6, 4, seed + 2));
        s.height = 0.5 * groove + 0.3 * rivet + brushed * 0.1 * streak;
        const Rgba metal = base * float(tone * (0.9 + brushed * 0.2 * streak) * (0.55 + 0.45 * groove));
        s.colour = Mix(metal, Colour(0.35, 0.2, 0.12), float(rust * 0.6));
        s.specular = (0.7 - 0.5 * rust) * groove;
        s.gloss = 0.6 - 0.4 * rust;
        return s;
    };
}

// Layered rock: ridged noise with strata; `wet` darkens it and raises the gloss.
Material Rock(const std::string& name, Rgba base, double wet) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        // Folds the noise around its middle so that crests form where it crosses 0.5: a value of
        // 0.5 gives 1, while 0.25 and 0.75 both give 0.5.
        const double ridges = 1 - std::fabs(2 * Fbm(u, v, 8, 5, seed) - 1);
        // Six layers along v, a whole number so that they meet at the tile edge. The noise shifts
        // them by up to 0.6 of a layer, which makes them wavy.
        const double strata = 0.5 + 0.5 * std::sin(2 * kPi * (v * 6 + 0.6 * Fbm(u, v, 4, 3, seed + 1)));
        const double grain = Fbm(u, v, 48, 2, seed + 2);
        s.height = 0.6 * ridges + 0.25 * strata + 0.15 * grain;
        // Colour follows height, so hollows are darker. A wet value of 0.6 multiplies the result
        // by 0.79.
        s.colour = base * float((0.6 + 0.5 * s.height) * (1 - 0.35 * wet));
        // The wet shine is strongest in the hollows, where ridges is low; dry rock keeps an even
        // 0.1.
        s.specular = 0.1 + 0.5 * wet * (1 - ridges);
        s.gloss = 0.2 + 0.5 * wet;
        return s;
    };
}

// Cast concrete: formwork panels, pores and streaks of weathering.
Material Concrete(const std::string& name, Rgba base, int rows) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double fv = v * rows, cv = fv - std::floor(fv);
        const double joint = Smoothstep(0.0, 0.02, std::min(cv, 1 - cv));
        // A single fine octave with a narrow threshold leaves small separate pits with fairly
        // sharp rims.
        const double pores = Smoothstep(0.7, 0.75, Fbm(u, v, 96, 1, seed));
        const double stains = Fbm(u * 0.2, v, 32, 3, seed + 1);
        // Pores are subtracted so that they sink in. The sum can fall below zero, which does no
        // harm because this height feeds only the slopes of the normal map.
        s.height = 0.5 * joint - 0.2 * pores + 0.2 * Fbm(u, v, 16, 3, seed + 2);
        s.colour = base * float((0.7 + 0.3 * joint) * (0.8 + 0.3 * stains) * (1 - 0.3 * pores));
        s.specular = 0.1;
        s.gloss = 0.15;
        return s;
    };
}

// Rippled dark water.
Material Water(const std::string& name) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double w = Fbm(u, v, 6, 5, seed, 0.55);
        // The whole factors 8 and 3 bring the wave back to the same phase at the tile edges, and
        // the noise bends the crests by up to two wavelengths.
        const double ripple = 0.5 + 0.5 * std::sin(2 * kPi * (8 * u + 3 * v + 2 * w));
        s.height = 0.7 * w + 0.3 * ripple;
        // The weights of the height add up to 1, so it can serve directly as the mix factor:
        // troughs are dark, crests lighter.
        s.colour = Mix(Colour(0.02, 0.08, 0.12), Colour(0.1, 0.3, 0.38), float(s.height));
        s.specular = 0.9;
        s.gloss = 0.9;
        return s;
    };
}

// A tower face: storeys of lit and dark windows between concrete bands.
Material Building(const std::string& name) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const int cols = 12, rows = 16;
        const double fu = u * cols, fv = v * rows, cu = fu - std::floor(fu), cv = fv - std::floor(fv);
        const bool window = cu > 0.15 && cu < 0.85 && cv > 0.25 && cv < 0.85;
        // One draw per window cell, so a window is lit or dark as a whole. Columns run only to 11,
        // so a row factor of 31 gives each cell its own number. Draws above 0.6 are lit.
        const double lit = assetkit::Pcg32(seed + int(fu) + 31 * int(fv)).Uniform();
        const double grain = Fbm(u, v, 64, 2, seed + 1);
        s.height = window ? 0.2 : 0.7 + 0.1 * grain;
        s.colour = window ? (lit > 0.6 ? Colour(0.9, 0.8, 0.5) : Colour(0.05, 0.08, 0.12))
                          : Grey(float(0.35 + 0.15 * grain));
        s.specular = window ? 0.8 : 0.1;
        s.gloss = window ? 0.9 : 0.2;
        return s;
    };
}

// Tunnel lining: ribs across v with cable trays and panel lines.
Material Tunnel(const std::string& name) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        // Eight ribs to the picture. The sixth power narrows them: halfway down the cosine, 0.5
        // becomes about 0.016, leaving wide flat stretches between ribs.
        const double rib = std::pow(0.5 + 0.5 * std::cos(2 * kPi * v * 8), 6);
        // Each factor drops to 0 at its own tray, so the product is 0 at either and the
        // subtraction turns both into 1.
        const double tray =
            1 - Smoothstep(0.01, 0.02, std::fabs(u - 0.3)) * Smoothstep(0.01, 0.02, std::fabs(u - 0.7));
        const double grain = Fbm(u, v, 32, 3, seed);
        s.height = 0.6 * rib + 0.2 * tray + 0.2 * grain;
        s.colour = Mix(Grey(float(0.25 + 0.15 * grain)), Colour(0.45, 0.45, 0.5), float(rib));
        s.specular = 0.2 + 0.4 * rib;
        s.gloss = 0.4;
        return s;
    };
}

// A polished floor grid of tiles.
Material Tiles(const std::string& name, Rgba base, int cells) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double cu = u * cells - std::floor(u * cells), cv = v * cells - std::floor(v * cells);
        // This is 0 in the joint and 1 on the tile, so multiplying by it lowers, darkens and dulls
        // the joints.
        const double gap = Smoothstep(0.0, 0.015, std::min({cu, 1 - cu, cv, 1 - cv}));
        const double tone = Fbm(u, v, 8, 3, seed);
        s.height = 0.8 * gap + 0.2 * tone;
        s.colour = base * float((0.3 + 0.7 * gap) * (0.85 + 0.3 * tone));
        s.specular = 0.6 * gap;
        s.gloss = 0.8;
        return s;
    };
}

// Horizontal pipes: bands around v, with joints.
Material Pipe(const std::string& name) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        // Four pipes stacked along v, each a half sine: 0 where two pipes meet and 1 along the
        // middle.
        const double round = std::sin(kPi * (v * 4 - std::floor(v * 4)));
        const double joint = 1 - Smoothstep(0.01, 0.02, std::fabs(u * 4 - std::floor(u * 4) - 0.5));
        const double grain = Fbm(u, v, 32, 2, seed);
        s.height = 0.8 * round + 0.2 * joint;
        s.colour = Grey(float((0.4 + 0.4 * round) * (0.9 + 0.2 * grain) * (1 - 0.3 * joint)));
        s.specular = 0.7 * round;
        s.gloss = 0.7;
        return s;
    };
}

// The menu's reflective floor grid (normal map and reflection mask): raised lines on a flat floor.
Material FloorGrid(const std::string& name) {
    const uint32_t seed = Seed(name);
    return [=](double u, double v) {
        Surface s;
        const double cu = u * 8 - std::floor(u * 8), cv = v * 8 - std::floor(v * 8);
        const double line = 1 - Smoothstep(0.01, 0.025, std::min({cu, 1 - cu, cv, 1 - cv}));
        s.height = 0.3 * line + 0.05 * Fbm(u, v, 32, 2, seed);
        s.colour = Grey(float(0.1 + 0.5 * line));
        // The lines reflect less than the floor between them, which is what gives the Reflect map
        // its pattern.
        s.specular = 0.6 - 0.4 * line;
        s.gloss = 0.9;
        return s;
    };
}

// Emissive patterns: colour on black; `alpha` gives the pattern's coverage as alpha for the slots
// that alpha-test or blend, else alpha is 1.
Job EmissiveJob(const std::string& path, bool alpha, std::function<Rgba(double u, double v)> f,
                int size = 512) {
    // The alpha flag settles both the content and the format: with it the pattern's own alpha is
    // kept and stored as BC3, without it alpha is overwritten with 1 and BC1 suffices.
    return [=](Sink& sink) {
        Picture p = Draw(size, size, f);
        if (!alpha)
            for (Rgba& t : p.texels)
                t.a = 1;
        sink.Put(kTex + path, std::move(p), alpha ? Storage::Bc3 : Storage::Bc1);
    };
}

// A glowing line pattern: a grid of `cells` with lines of the given width, glow around them.
Rgba GridGlow(double u, double v, int cells, double width, Rgba colour) {
    // Distances and the line width are fractions of a cell, so raising the cell count also thins
    // the lines. Only fractional parts are used, so coordinates beyond 1 are fine.
    const double cu = u * cells - std::floor(u * cells), cv = v * cells - std::floor(v * cells);
    const double d = std::min({cu, 1 - cu, cv, 1 - cv});
    const double line = 1 - Smoothstep(width * 0.5, width, d), glow = std::exp(-d / (width * 3));
    // Taking the larger of the two keeps the line at full strength and the glow at 0.6 or less.
    // With a width of 0.02, the glow at a distance of 0.06 is 0.6 / e, about 0.22.
    const double k = std::max(line, 0.6 * glow);
    return colour * float(k) + Rgba{0, 0, 0, float(std::clamp(k * 1.2, 0.0, 1.0))};
}

// Replaces the alpha and leaves the colour alone, so callers dim the colour themselves. The clamp
// lets them pass a coverage above 1 to widen the opaque core.
Rgba WithAlpha(Rgba c, double a) {
    c.a = float(std::clamp(a, 0.0, 1.0));
    return c;
}

void MenuTrack(std::vector<Job>& jobs) {
    const std::string m = "track_menu\\";
    jobs.push_back(MaterialJob(
        FloorGrid("menu_grid"), 0.8,
        {{Map::Normal, "normal_map\\" + m + "grid.dds"}, {Map::Reflect, "reflect_map\\grid.dds"}}));
    // Uses the same 8 cells as FloorGrid, so the glowing lines fall on the raised ones.
    jobs.push_back(EmissiveJob("emissive_map\\" + m + "grid_alpha.dds", true, [](double u, double v) {
        return GridGlow(u, v, 8, 0.02, Colour(0.2, 0.7, 1.0));
    }));
    jobs.push_back(EmissiveJob("emissive_map\\" + m + "grid.dds", false, [](double u, double v) {
        return GridGlow(u, v, 8, 0.015, Colour(0.1, 0.45, 0.8));
    }));
    jobs.push_back(EmissiveJob("emissive_map\\" + m + "chevron.dds", true, [](double u, double v) {
        // Arrows pointing along v, three to the picture.
        const double y = v * 3 - std::floor(v * 3);
        // The centre line of the arrow is at y = 0.5 for u = 0.5 and at 0.35 for u = 0.25 or 0.75,
        // so the tip points towards larger v. Subtracting 0.08 makes the distance negative inside
        // the stroke.
        const double d = std::fabs(y - 0.5 + 0.6 * std::fabs(u - 0.5)) - 0.08;
        // The second factor fades the arms out between 0.35 and 0.45 from the middle, before they
        // reach the sides of the picture.
        const double k = assetkit::sdf::Coverage(d, 0.02) * (1 - Smoothstep(0.35, 0.45, std::fabs(u - 0.5)));
        return WithAlpha(Colour(1.0, 0.55, 0.1) * float(k), k);
    }));
    jobs.push_back(EmissiveJob("emissive_map\\" + m + "pipeglow.dds", true, [](double u, double v) {
        // A bright core along u fading to both sides, pulsing along the pipe.
        const double across = std::exp(-std::pow((v - 0.5) / 0.18, 2));
        const double pulse = 0.7 + 0.3 * std::sin(2 * kPi * u * 4);
        // Alpha leaves out the pulse, so the glow varies in brightness along the pipe while its
        // coverage stays even.
        return WithAlpha(Colour(0.3, 0.8, 1.0) * float(across * pulse), across);
    }));
    jobs.push_back(MaterialJob(Panels("menu_wall_silver", Colour(0.75, 0.77, 0.8), 4, 1.0), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + m + "Wall_Silver.dds"},
                                {Map::Normal, "normal_map\\" + m + "Wall_Silver.dds"},
                                {Map::Specular, "specular_map\\" + m + "Wall_Silver.dds"}}));
    jobs.push_back(MaterialJob(Pipe("menu_pipe"), 1.0,
                               {{Map::Diffuse, "diffuse_map\\" + m + "pipe.dds"},
                                {Map::Normal, "normal_map\\" + m + "pipe.dds"},
                                {Map::Specular, "specular_map\\" + m + "pipe.dds"}}));
    jobs.push_back(MaterialJob(Panels("menu_metal", Colour(0.5, 0.52, 0.56), 2, 0.5), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + m + "Metal.dds"},
                                {Map::Normal, "normal_map\\" + m + "Metal.dds"}}));
    jobs.push_back(MaterialJob(Rock("menu_rock", Colour(0.45, 0.42, 0.4), 0.0), 1.2,
                               {{Map::Diffuse, "diffuse_map\\" + m + "Rock2.dds"},
                                {Map::Normal, "normal_map\\" + m + "Rock2.dds"},
                                {Map::Specular, "specular_map\\" + m + "rock.dds"}}));
    jobs.push_back(MaterialJob(Tiles("menu_showroom", Colour(0.6, 0.62, 0.66), 4), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + m + "showroom_floor.dds"},
                                {Map::Normal, "normal_map\\" + m + "showroom_floor.dds"}}));
}

void Zezev(std::vector<Job>& jobs) {
    const std::string z = "track_zezev\\";
    jobs.push_back(MaterialJob(Asphalt("zezev_road", Colour(0.16, 0.16, 0.17), Colour(0.9, 0.9, 0.85)), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + z + "road.dds"},
                                {Map::Normal, "normal_map\\" + z + "road.dds"},
                                {Map::Specular, "specular_map\\" + z + "road.dds"}}));
    jobs.push_back(MaterialJob(Concrete("zezev_wall_test", Colour(0.62, 0.6, 0.57), 4), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + z + "wall_test.dds"}}));
    jobs.push_back(MaterialJob(Concrete("zezev_outside_wall", Colour(0.52, 0.5, 0.48), 3), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + z + "outsidewall.dds"},
                                {Map::Normal, "normal_map\\" + z + "outside_wall.dds"},
                                {Map::Specular, "specular_map\\" + z + "outside_wall.dds"}}));
    jobs.push_back(MaterialJob(Rock("zezev_rock", Colour(0.5, 0.44, 0.38), 0.6), 1.2,
                               {{Map::Diffuse, "diffuse_map\\" + z + "rock.dds"},
                                {Map::Normal, "normal_map\\" + z + "rock.dds"},
                                {Map::Specular, "specular_map\\" + z + "rock_wet.dds"}}));
    // Arcs of electricity on an alpha-tested slot: coverage in alpha.
    const uint32_t arcs = Seed("zezev_electric");
    // The seed is captured by value because the job outlives this function.
    jobs.push_back([arcs](Sink& sink) {
        Picture p = Draw(512, 512, [arcs](double u, double v) {
            double k = 0;
            for (int i = 0; i < 3; ++i) {
                // The arcs rest at v = 0.2, 0.5 and 0.8, and each is bent by noise with a seed of
                // its own.
                const double centre = 0.2 + 0.3 * i + 0.12 * assetkit::Fbm1(u * 8, 8, 4, 0.6, arcs + i);
                // The maximum, rather than a sum, keeps k from exceeding 1 where arcs come close.
                k = std::max(k, std::exp(-std::fabs(v - centre) / 0.012));
            }
            // The colour turns from blue to near white as k rises and is dimmed by k as well.
            // Coverage is full from k of about 0.77, where k * 1.3 passes 1.
            return WithAlpha(Mix(Colour(0.2, 0.4, 1.0), Colour(0.9, 0.95, 1.0), float(k)) * float(k),
                             k * 1.3);
        });
        sink.Put(kTex + "diffuse_map\\track_zezev\\electric.dds", std::move(p), Storage::Bc3);
    });
    jobs.push_back(EmissiveJob("emissive_map\\" + z + "em_alpha.dds", true, [](double u, double v) {
        // Light strips along v with gaps.
        const double strip = 1 - Smoothstep(0.02, 0.04, std::fabs(u - 0.5));
        const double on = std::fmod(v * 8, 1.0) < 0.7 ? 1 : 0;
        return WithAlpha(Colour(0.2, 1.0, 0.6) * float(strip * on), strip * on);
    }));
    jobs.push_back(MaterialJob(Panels("zezev_metal", Colour(0.55, 0.57, 0.6), 3, 1.0), 0.8,
                               {{Map::Diffuse, "diffuse_map\\" + z + "metal.dds"},
                                {Map::Specular, "specular_map\\" + z + "metal.dds"}}));
}

void Silence(std::vector<Job>& jobs) {
    const std::string s = "track_silence\\";
    // Takes the three names separately because they can differ, even if only in case, as for the
    // metal below. Capturing by reference is sound here since it is called only within this
    // function and returns its own list.
    auto triple = [&](const std::string& d, const std::string& n, const std::string& sp) {
        return std::vector<MaterialFile>{{Map::Diffuse, "diffuse_map\\" + s + d},
                                         {Map::Normal, "normal_map\\" + s + n},
                                         {Map::Specular, "specular_map\\" + s + sp}};
    };
    jobs.push_back(
        MaterialJob(Tunnel("silence_tunnel"), 1.0, triple("tunnel.dds", "tunnel.dds", "tunnel.dds")));
    jobs.push_back(MaterialJob(Water("silence_water"), 0.7, triple("water.dds", "water.dds", "water.dds")));
    jobs.push_back(MaterialJob(Asphalt("silence_road", Colour(0.13, 0.14, 0.16), Colour(0.3, 0.8, 1.0)), 0.8,
                               triple("road.dds", "road.dds", "road.dds")));
    jobs.push_back(MaterialJob(Building("silence_building"), 0.7,
                               {{Map::Diffuse, "diffuse_map\\" + s + "building.dds"},
                                {Map::Normal, "normal_map\\" + s + "building.dds"}}));
    jobs.push_back(MaterialJob(Rock("silence_rock", Colour(0.38, 0.4, 0.44), 0.3), 1.2,
                               triple("rock.dds", "rock.dds", "rock.dds")));
    jobs.push_back(MaterialJob(Panels("silence_metal", Colour(0.45, 0.5, 0.55), 4, 0.8), 0.8,
                               triple("metal.dds", "Metal.dds", "Metal.dds")));
    jobs.push_back(MaterialJob(Concrete("silence_wall", Colour(0.45, 0.47, 0.5), 5), 0.8,
                               triple("wall.dds", "wall.dds", "wall.dds")));
}

void PhantomAndRez(std::vector<Job>& jobs) {
    jobs.push_back(MaterialJob(Asphalt("phantom_road", Colour(0.14, 0.12, 0.18), Colour(0.8, 0.4, 1.0)), 0.8,
                               {{Map::Diffuse, "diffuse_map\\track_phantom\\road.dds"},
                                {Map::Normal, "normal_map\\track_phantom\\road.dds"}}));
    jobs.push_back(MaterialJob(Tiles("rez_road", Colour(0.2, 0.22, 0.28), 8), 0.8,
                               {{Map::Diffuse, "diffuse_map\\track_rez\\road.dds"},
                                {Map::Normal, "normal_map\\track_rez\\road.dds"}}));
    const std::string r = "emissive_map\\track_rez\\";
    // Trim lights alpha-tested at 0.1: the strips well above it, the rest at 0.
    jobs.push_back(EmissiveJob(r + "Rez_TrimBumpHGlow_emi.dds", true, [](double u, double v) {
        // The ripple runs from 0.6 to 1 along u, so the cut at 0.15 falls between about 0.07 and
        // 0.095 from the middle and the strip's edge is slightly scalloped.
        const double k = std::exp(-std::fabs(v - 0.5) / 0.05) * (0.8 + 0.2 * std::sin(2 * kPi * u * 16));
        return WithAlpha(Colour(1.0, 0.3, 0.8) * float(k), k > 0.15 ? 1.0 : 0.0);
    }));
    // Pairs A and B blended by the grey mask C.
    const auto bands = [](double u, double v, int n, Rgba c) {
        // Diagonal bands, n of them along either axis, narrowed by the eighth power; a whole n
        // keeps them tileable.
        const double k = std::pow(0.5 + 0.5 * std::cos(2 * kPi * (u + v) * n), 8);
        return WithAlpha(c * float(0.1 + 0.9 * k), 1);
    };
    jobs.push_back(EmissiveJob(r + "Rez_Trestles_emiA.dds", false, [bands](double u, double v) {
        return bands(u, v, 6, Colour(0.2, 0.6, 1.0));
    }));
    jobs.push_back(EmissiveJob(r + "Rez_Trestles_emiB.dds", false, [bands](double u, double v) {
        // Mirroring v makes these bands slant the other way from those of A.
        return bands(u, 1 - v, 6, Colour(1.0, 0.25, 0.6));
    }));
    jobs.push_back(EmissiveJob(r + "Rez_Trestles_emiC.dds", false, [](double, double v) {
        return Grey(float(0.5 + 0.5 * std::sin(2 * kPi * v)));
    }));
    jobs.push_back(EmissiveJob(r + "Rez_BigGlowWallsA.dds", false, [](double u, double v) {
        return GridGlow(u, v, 4, 0.01, Colour(0.1, 0.9, 0.7)) + Rgba{0.02f, 0.04f, 0.06f, 0};
    }));
    jobs.push_back(EmissiveJob(r + "Rez_BigGlowWallsB.dds", false, [](double u, double v) {
        // The shift of 0.125 is half of a quarter-wide cell, so these lines run through the middle
        // of the cells in A.
        return GridGlow(u + 0.125, v + 0.125, 4, 0.01, Colour(0.9, 0.4, 0.1)) + Rgba{0.06f, 0.02f, 0.02f, 0};
    }));
    jobs.push_back(EmissiveJob(r + "Rez_BigGlowWallsC.dds", false, [](double u, double v) {
        return Grey(float(Fbm(u, v, 4, 3, Seed("rez_walls_mask"))));
    }));
}

// The sky in the dome's layout: u around, v from the zenith (0) to the horizon (1).
void Sky(std::vector<Job>& jobs) {
    jobs.push_back([](Sink& sink) {
        const uint32_t seed = Seed("sky_dome");
        Picture p = Draw(2048, 1024, [seed](double u, double v) {
            const Rgba zenith = Colour(0.12, 0.3, 0.62), horizon = Colour(0.62, 0.75, 0.88);
            // The exponent holds the zenith colour further down the dome: halfway, at v = 0.5, the
            // mix is only about a third horizon.
            const Rgba sky = Mix(zenith, horizon, float(std::pow(v, 1.6)));
            // Clouds thin out towards the zenith and squash towards the horizon.
            const double c = Fbm(u, v * 0.5 + 0.25 * v * v, 8, 5, seed);
            // The second factor is 0 down to v = 0.1, which leaves the zenith clear and hides the
            // point where all of u converges.
            const double cover = Smoothstep(0.5, 0.7, c) * Smoothstep(0.1, 0.5, v);
            const Rgba cloud = Mix(Grey(0.98f), Grey(0.7f), float(Smoothstep(0.6, 0.85, c)));
            Rgba out = Mix(sky, cloud, float(cover));
            out.a = 1;
            return out;
        });
        sink.Put(kTex + "skydome_map\\sky_dome_Blue_Sky_Clouded.dds", std::move(p), Storage::Bc1);
    });
    // Two tileable cloud layers, alpha the coverage: zero across the gaps, so the alpha test at
    // 0.025-0.05 leaves the sky open between clouds.
    for (const char* name : {"3", "4"}) {
        // Capturing the bare pointer is enough, because it refers to a string literal that lives
        // as long as the program.
        jobs.push_back([name](Sink& sink) {
            const uint32_t seed = Seed(std::string("clouds") + name);
            Picture p = Draw(1024, 1024, [seed](double u, double v) {
                const double c = Fbm(u, v, 4, 6, seed, 0.55);
                // Noise up to 0.48 gives an alpha of exactly 0, and from 0.72 the cloud is opaque.
                const double a = Smoothstep(0.48, 0.72, c);
                return WithAlpha(Grey(float(0.75 + 0.25 * Smoothstep(0.5, 0.9, c))), a);
            });
            sink.Put(kTex + "clouds\\" + name + ".dds", std::move(p), Storage::Bc3);
        });
    }
}

} // namespace

// Only collects the jobs; nothing is drawn until one is called with a sink. Each job holds copies
// of what it needs and seeds its noise from fixed names, so the order of the list does not affect
// the pictures.
std::vector<Job> TrackJobs() {
    std::vector<Job> jobs;
    Sky(jobs);
    MenuTrack(jobs);
    Zezev(jobs);
    Silence(jobs);
    PhantomAndRez(jobs);
    return jobs;
}

} // namespace gametex
