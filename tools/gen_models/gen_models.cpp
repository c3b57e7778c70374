// Writes the game's craft and effect models as md5mesh files: the two bike designs and their shared
// wheel ring, engine flame, blob shadow and shield bubble; the three pickup emblems; the projectile
// and effect meshes and their showroom displays; the bike hull the particles emit from and the
// bike's collision triangles for them (CTG). Engine space: y up, the bike's nose towards +z, its
// origin at the point the game places 1.76 above the floor.
//
// usage: ke2_gen_models <run folder> <list file> [contact sheet.png]
#include "bike_atlas.h"
#include "mesh.h"
#include "weapon_trim.h"
#include "showroom_models.h"
#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace assetkit;
constexpr float kPi = 3.14159265358979323846f;

using namespace bikeatlas;

float Smooth(float t) {
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

// A design: overall length, the hull's half width and height along its length, how square its
// sections are, and the pods, fins and cockpit placed on it.
struct BikeDesign {
    const char* name;
    float length, halfWidth, halfHeight, squareness;
    float podOffset, podRadius, podLength; // side engine pods
    float finSweep, finHeight;             // tail fins
    float cockpitZ;                        // where the canopy sits along the hull
    float noseDrop;                        // how far the nose sinks below the spine
    float wingSpan;                        // blades out from the pods (0: none)
};

// The hull: sections along z, full width over the middle, a long tapering nose and a cut tail.
MeshPart Hull(const BikeDesign& d, int rings, int around, const UvRect& uv) {
    std::vector<std::vector<Vec3>> rs;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / rings; // 0 tail, 1 nose
        const float z = -d.length * 0.5f + d.length * t;
        const float tail = Smooth(t / 0.12f);
        const float nose = std::pow(std::fmax(0.0f, 1.0f - t), 0.65f);
        const float w = d.halfWidth * (0.55f + 0.45f * tail) * std::fmin(1.0f, 1.6f * nose) + 0.02f;
        const float h = d.halfHeight * (0.6f + 0.4f * tail) * std::fmin(1.0f, 1.4f * nose) + 0.02f;
        // The spine rises to the cockpit and the nose dips.
        const float y = -0.35f + 0.25f * std::sin(kPi * t) - d.noseDrop * Smooth((t - 0.6f) / 0.4f);
        rs.push_back(Ring({0, y, z}, {1, 0, 0}, {0, 1, 0}, w, h, d.squareness, around));
    }
    MeshPart p;
    Sweep(p, rs, {uv, true, true});
    return p;
}

// A pod or nozzle: a solid of revolution about an axis parallel to z, profile (radius, z).
MeshPart AlongZ(Vec3 centre, const std::vector<std::array<float, 2>>& profile, int around, const UvRect& uv,
                bool capStart, bool capEnd, float squash = 1.0f) {
    std::vector<std::vector<Vec3>> rs;
    for (auto [r, z] : profile)
        rs.push_back(Ring(centre + Vec3{0, 0, z}, {1, 0, 0}, {0, 1, 0}, std::fmax(r, 1e-3f),
                          std::fmax(r * squash, 1e-3f), 2, around));
    MeshPart p;
    Sweep(p, rs, {uv, capStart, capEnd});
    return p;
}

// A swept fin: a thin wedge from the hull's top rear, leaning back.
MeshPart Fin(Vec3 root, float side, float sweep, float height, float chord, const UvRect& uv) {
    std::vector<std::vector<Vec3>> rs;
    for (int i = 0; i <= 4; ++i) {
        const float t = i / 4.0f;
        const Vec3 c = root + Vec3{side * height * 0.35f * t, height * t, -sweep * t};
        const float len = chord * (1.0f - 0.65f * t), thick = 0.08f * (1.0f - 0.6f * t) + 0.01f;
        rs.push_back(Ring(c, {0, 0, 1}, {1, 0, 0}, len * 0.5f, thick, 2.5f, 10));
    }
    MeshPart p;
    Sweep(p, rs, {uv, true, true});
    return p;
}

// A flat blade swept back and out from a pod, lifting a little at its tip.
MeshPart Wing(Vec3 root, float side, float span, float sweep, float chord, const UvRect& uv) {
    std::vector<std::vector<Vec3>> rs;
    for (int i = 0; i <= 4; ++i) {
        const float t = i / 4.0f;
        const Vec3 c = root + Vec3{side * span * t, 0.12f * t * t, -sweep * t};
        rs.push_back(Ring(c, {0, 0, 1}, {0, 1, 0}, chord * 0.5f * (1.0f - 0.55f * t),
                          0.06f * (1.0f - 0.5f * t) + 0.01f, 2.5f, 10));
    }
    MeshPart p;
    Sweep(p, rs, {uv, true, true});
    return p;
}

// The rider: a torso leaning over the hull, two arms reaching for the bars, the legs folded along
// the hull's sides.
MeshPart Rider(float cockpitZ, float seatY) {
    MeshPart p;
    auto limb = [&](Vec3 a, Vec3 b, float ra, float rb, int n) {
        std::vector<std::vector<Vec3>> rs;
        const Vec3 axis = Normalized(b - a);
        Vec3 right = Normalized(Cross({0, 1, 0}, axis));
        if (Length(right) < 0.5f) right = {1, 0, 0};
        const Vec3 up = Cross(axis, right);
        for (int i = 0; i <= 3; ++i) {
            const float t = i / 3.0f;
            rs.push_back(
                Ring(Lerp(a, b, t), right, up, ra + (rb - ra) * t, (ra + (rb - ra) * t) * 0.85f, 2.4f, n));
        }
        Sweep(p, rs, {kAtlasRider, true, true});
    };
    const Vec3 hips{0, seatY, cockpitZ - 1.1f}, shoulders{0, seatY + 0.55f, cockpitZ + 0.1f};
    limb(hips, shoulders, 0.34f, 0.42f, 14);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 shoulder = shoulders + Vec3{s * 0.38f, 0, 0};
        const Vec3 elbow = shoulder + Vec3{s * 0.15f, -0.3f, 0.5f};
        const Vec3 hand = Vec3{s * 0.35f, seatY - 0.05f, cockpitZ + 1.1f};
        limb(shoulder, elbow, 0.12f, 0.1f, 6);
        limb(elbow, hand, 0.1f, 0.09f, 6);
        const Vec3 hip = hips + Vec3{s * 0.25f, -0.1f, 0};
        const Vec3 knee = hip + Vec3{s * 0.25f, 0.05f, 0.9f};
        const Vec3 foot = knee + Vec3{s * 0.05f, -0.35f, -0.7f};
        limb(hip, knee, 0.16f, 0.13f, 6);
        limb(knee, foot, 0.12f, 0.1f, 6);
    }
    return p;
}

std::vector<MeshPart> Bike(const BikeDesign& d) {
    MeshPart body = Hull(d, 24, 24, kAtlasBody);
    body.shader = "body";
    const float podZ = -d.length * 0.5f + d.podLength * 0.5f + 0.2f;
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 c{s * d.podOffset, -0.45f, podZ};
        const float r = d.podRadius, L = d.podLength;
        std::vector<std::array<float, 2>> profile = {{r * 0.75f, -L * 0.5f}, {r, -L * 0.4f},
                                                     {r, L * 0.1f},          {r * 0.85f, L * 0.3f},
                                                     {r * 0.5f, L * 0.45f},  {0.02f, L * 0.5f}};
        body.Append(AlongZ(c, profile, 16, kAtlasPods, true, true, 0.8f));
        // A strut from the hull to the pod.
        std::vector<std::vector<Vec3>> strut;
        for (int i = 0; i <= 1; ++i) {
            const float x = s * (i == 0 ? d.halfWidth * 0.5f : d.podOffset - r * 0.5f);
            strut.push_back(Ring({x, -0.4f, podZ + 0.3f}, {0, 0, 1}, {0, 1, 0}, L * 0.22f, 0.07f, 3, 10));
        }
        MeshPart strutPart;
        Sweep(strutPart, strut, {kAtlasFins, true, true});
        body.Append(strutPart);
        if (d.wingSpan > 0)
            body.Append(Wing({s * (d.podOffset + r * 0.6f), -0.45f, podZ + 0.4f}, s, d.wingSpan, 1.0f, 1.4f,
                             kAtlasFins));
        body.Append(Fin({s * d.halfWidth * 0.35f, -0.1f + d.halfHeight * 0.6f, -d.length * 0.5f + 1.6f}, s,
                        d.finSweep, d.finHeight, 1.6f, kAtlasFins));
    }

    MeshPart canopy;
    canopy.shader = "canopy";
    {
        std::vector<std::vector<Vec3>> rs;
        const float top =
            0.25f * std::sin(kPi * (d.cockpitZ / d.length + 0.5f)) - 0.35f + d.halfHeight * 0.55f;
        for (int i = 0; i <= 10; ++i) {
            const float t = i / 10.0f, z = d.cockpitZ - 1.6f + 3.2f * t;
            const float r = std::sqrt(std::fmax(0.0f, std::sin(kPi * t))) + 0.001f;
            // Only the upper half of each section, a bubble on the hull's back.
            std::vector<Vec3> ring;
            for (int k = 0; k <= 12; ++k) {
                const float a = kPi * k / 12.0f;
                ring.push_back(
                    {std::cos(a) * 0.62f * r * d.halfWidth / 1.4f, top + std::sin(a) * 0.7f * r, z});
            }
            rs.push_back(ring);
        }
        Sweep(canopy, rs, {kAtlasCanopy});
    }

    MeshPart nozzle =
        AlongZ({0, -0.3f, -d.length * 0.5f - 0.1f},
               {{0.42f, -0.45f}, {0.5f, -0.3f}, {0.55f, 0.0f}, {0.5f, 0.2f}, {0.3f, 0.25f}, {0.05f, 0.05f}},
               20, kAtlasNozzle, true, false);
    nozzle.shader = "nozzle";

    MeshPart headlight;
    headlight.shader = "headlight";
    for (float s : {-1.0f, 1.0f})
        Ellipsoid(headlight, {s * 0.32f, -0.42f - d.noseDrop * 0.5f, d.length * 0.5f - 1.35f}, 0.16f, 0.08f,
                  0.12f, 8, 4, kAtlasHeadlight);

    const float seatY =
        -0.35f + 0.25f * std::sin(kPi * (d.cockpitZ / d.length + 0.5f)) + d.halfHeight * 0.75f;
    MeshPart rider = Rider(d.cockpitZ, seatY);
    rider.shader = "rider";
    MeshPart helmet;
    helmet.shader = "helmet";
    const Vec3 head{0, seatY + 0.95f, d.cockpitZ + 0.45f};
    Ellipsoid(helmet, head, 0.3f, 0.3f, 0.36f, 14, 8, kAtlasHelmet);
    // The visor, a flattened shell over the helmet's front.
    Ellipsoid(helmet, head + Vec3{0, -0.02f, 0.16f}, 0.26f, 0.12f, 0.24f, 10, 5, kAtlasHelmet);
    return {body, canopy, nozzle, headlight, rider, helmet};
}

// A ring (torus) about the x axis: the wheel of light each bike hovers on.
MeshPart Torus(float radius, float tube, int segments, int around, const UvRect& uv) {
    std::vector<std::vector<Vec3>> rs;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * i / segments;
        const Vec3 radial{0, std::cos(a), std::sin(a)};
        rs.push_back(Ring(radial * radius, {1, 0, 0}, radial, tube * 0.6f, tube, 2, around));
    }
    MeshPart p;
    Sweep(p, rs, {uv});
    return p;
}

// The flat emblems are built facing +z and laid in the xz plane facing up; the game stands them
// up with a quarter turn about x.
void LayFlat(MeshPart& p) {
    p.Transform([](Vec3 v) { return Vec3{v.x, v.z, -v.y}; });
}

std::vector<std::array<float, 2>> Star(int points, float outer, float inner, float turn = 0) {
    std::vector<std::array<float, 2>> s;
    for (int k = 0; k < points * 2; ++k) {
        const float a = turn + kPi * k / points, r = k % 2 ? inner : outer;
        s.push_back({std::sin(a) * r, std::cos(a) * r});
    }
    return s;
}

MeshPart Emblem(int kind) {
    MeshPart p;
    p.shader = "pickup";
    const UvRect uv{0, 0, 1, 1};
    // Each emblem: a rim ring and a sign in the middle.
    MeshPart rim = Torus(2.6f, 0.3f, 40, 10, uv);
    rim.Transform([](Vec3 v) { return Vec3{v.y, v.z, v.x}; }); // turned so its axis is z
    p.Append(rim);
    std::vector<std::array<float, 2>> sign;
    if (kind == 0) { // weapon: a four-pointed star
        sign = Star(4, 2.1f, 0.55f);
    } else if (kind == 1) { // energy: a lightning bolt
        sign = {{0.3f, 2.0f}, {-1.0f, -0.1f}, {-0.1f, -0.1f}, {-0.5f, -2.0f}, {1.0f, 0.3f}, {0.1f, 0.3f}};
    } else { // utility: a shield-like crest made of a rounded cross
        sign = Star(4, 1.9f, 1.0f, kPi / 4);
    }
    Extrude(p, sign, 0.5f, 0.12f, uv);
    LayFlat(p);
    return p;
}

MeshPart Sphere(float r, int columns, int rings, const UvRect& uv = {}) {
    MeshPart p;
    Ellipsoid(p, {}, r, r, r, columns, rings, uv);
    return p;
}

// A contact sheet of the models: each in a tile, seen from above the front quarter, flat-shaded
// per block, back faces in dark red (none should show).
struct Sheet {
    static constexpr int kTile = 240, kColumns = 6;
    std::vector<std::vector<MeshPart>> models;

    std::string Png() const {
        const int rows = static_cast<int>((models.size() + kColumns - 1) / kColumns);
        const int w = kTile * kColumns, h = kTile * rows;
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 24);
        const float yaw = 2.4f, pitch = -0.45f;
        auto view = [&](Vec3 p) {
            const float x = p.x * std::cos(yaw) - p.z * std::sin(yaw),
                        z = p.x * std::sin(yaw) + p.z * std::cos(yaw);
            return Vec3{x, p.y * std::cos(pitch) - z * std::sin(pitch),
                        p.y * std::sin(pitch) + z * std::cos(pitch)};
        };
        const Vec3 colours[] = {{0.85f, 0.3f, 0.25f}, {0.45f, 0.75f, 1.0f}, {1.0f, 0.6f, 0.2f},
                                {1.0f, 1.0f, 0.6f},   {0.35f, 0.8f, 0.4f},  {0.9f, 0.9f, 0.9f}};
        for (size_t m = 0; m < models.size(); ++m) {
            const int ox = static_cast<int>(m % kColumns) * kTile,
                      oy = static_cast<int>(m / kColumns) * kTile;
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (const MeshPart& p : models[m])
                for (const MeshVertex& v : p.vertices) {
                    const Vec3 q = view(v.position);
                    lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
                    hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
                }
            const float scale = 0.85f * kTile / std::fmax(1e-3f, std::fmax(hi.x - lo.x, hi.y - lo.y));
            const Vec3 mid = (lo + hi) * 0.5f;
            std::vector<float> depth(static_cast<size_t>(kTile) * kTile, 1e30f);
            for (size_t b = 0; b < models[m].size(); ++b) {
                const MeshPart& part = models[m][b];
                for (const auto& t : part.triangles) {
                    Vec3 s[3];
                    for (int k = 0; k < 3; ++k) {
                        const Vec3 q = view(part.vertices[t[k]].position) - mid;
                        s[k] = {kTile * 0.5f + q.x * scale, kTile * 0.5f - q.y * scale, q.z};
                    }
                    const Vec3 n = Normalized(
                        Cross(view(part.vertices[t[1]].position) - view(part.vertices[t[0]].position),
                              view(part.vertices[t[2]].position) - view(part.vertices[t[0]].position)));
                    const bool front = n.z < 0; // towards the viewer, who looks along +z
                    const float light =
                        0.25f + 0.75f * std::fmax(0.0f, Dot(n, Normalized(Vec3{-0.4f, 0.7f, -0.6f})));
                    const Vec3 c = front ? colours[b % 6] * light : Vec3{0.35f, 0.0f, 0.0f};
                    const float area =
                        (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
                    if (std::fabs(area) < 1e-6f) continue;
                    const int x0 =
                        std::max(0, static_cast<int>(std::fmin(s[0].x, std::fmin(s[1].x, s[2].x))));
                    const int x1 = std::min(
                        kTile - 1, static_cast<int>(std::fmax(s[0].x, std::fmax(s[1].x, s[2].x))) + 1);
                    const int y0 =
                        std::max(0, static_cast<int>(std::fmin(s[0].y, std::fmin(s[1].y, s[2].y))));
                    const int y1 = std::min(
                        kTile - 1, static_cast<int>(std::fmax(s[0].y, std::fmax(s[1].y, s[2].y))) + 1);
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x) {
                            const float px = x + 0.5f, py = y + 0.5f;
                            const float w0 =
                                ((s[1].x - px) * (s[2].y - py) - (s[1].y - py) * (s[2].x - px)) / area;
                            const float w1 =
                                ((s[2].x - px) * (s[0].y - py) - (s[2].y - py) * (s[0].x - px)) / area;
                            const float w2 = 1 - w0 - w1;
                            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                            const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                            float& d = depth[static_cast<size_t>(y) * kTile + x];
                            if (z >= d) continue;
                            d = z;
                            uint8_t* out = &rgb[(static_cast<size_t>(oy + y) * w + ox + x) * 3];
                            out[0] = static_cast<uint8_t>(255 * std::fmin(1.0f, c.x));
                            out[1] = static_cast<uint8_t>(255 * std::fmin(1.0f, c.y));
                            out[2] = static_cast<uint8_t>(255 * std::fmin(1.0f, c.z));
                        }
                }
            }
        }
        return PngRgb(rgb, w, h);
    }
};

struct Output {
    std::filesystem::path root;
    std::string list;
    bool ok = true;
    Sheet sheet;
    void Write(const std::string& path, const std::vector<MeshPart>& parts) {
        sheet.models.push_back(parts);
        size_t tris = 0;
        for (const MeshPart& p : parts)
            tris += p.triangles.size();
        ok = WriteFile(root / path, Md5MeshText(parts)) && ok;
        list +=
            path + "\t" + std::to_string(parts.size()) + " blocks\t" + std::to_string(tris) + " triangles\n";
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <run folder> <list file> [contact sheet.png]\n", argv[0]);
        return 2;
    }
    Output out;
    out.root = argv[1];
    const std::string m = "drovane_res/md5mesh/";

    // Arvo: long, slim and rounded with tall fins; Tesk: wider, flatter and squarer, its cockpit
    // further forward, with blades out from its pods.
    const BikeDesign arvo{"bike_arvo", 9.0f, 1.35f, 0.55f, 2.6f,  1.2f, 0.36f,
                          3.4f,        1.2f, 0.9f,  0.2f,  0.25f, 0.0f};
    const BikeDesign tesk{"bike_tesk", 8.8f, 1.5f,  0.45f, 4.0f, 1.25f, 0.4f,
                          3.0f,        0.8f, 0.55f, 0.8f,  0.1f, 0.5f};
    for (const BikeDesign& d : {arvo, tesk})
        out.Write(m + "bikes/" + d.name + "/bike.md5mesh", Bike(d));

    MeshPart wheel = Torus(1.0f, 0.22f, 32, 12, {0, 0, 1, 1});
    wheel.shader = "wheel";
    out.Write(m + "bikes/wheel.md5mesh", {wheel});
    // The flame streams back from the nozzle: a cone from the origin towards -z.
    MeshPart flame = AlongZ({}, {{0.05f, 0.1f}, {0.45f, 0.0f}, {0.38f, -0.6f}, {0.2f, -1.8f}, {0.02f, -3.2f}},
                            16, {0, 0, 1, 1}, true, false);
    flame.shader = "flame";
    out.Write(m + "bikes/engine_flame.md5mesh", {flame});
    MeshPart shadow;
    shadow.shader = "shadow";
    {
        const uint32_t a = shadow.Add({-2.2f, 0, 5.5f}, 0, 0), b = shadow.Add({2.2f, 0, 5.5f}, 1, 0),
                       c = shadow.Add({2.2f, 0, -5.5f}, 1, 1), e = shadow.Add({-2.2f, 0, -5.5f}, 0, 1);
        shadow.Quad(a, b, c, e, {0, 1, 0});
    }
    out.Write(m + "bikes/shadow.md5mesh", {shadow});
    MeshPart shield;
    shield.shader = "shield";
    Ellipsoid(shield, {0, 0.1f, 0}, 2.8f, 2.1f, 5.6f, 32, 16, {0, 0, 1, 1});
    out.Write(m + "bikes/shield.md5mesh", {shield});

    const char* pickups[] = {"weapon", "energy", "utility"};
    for (int k = 0; k < 3; ++k)
        out.Write(m + "pickups/" + pickups[k] + ".md5mesh", {Emblem(k)});

    // Projectiles and effects, unit-scaled where the game scales them.
    const std::string w = m + "weapons/";
    MeshPart primary;
    Ellipsoid(primary, {}, 0.18f, 0.18f, 1.2f, 10, 6, {});
    MeshPart missile = AlongZ(
        {}, {{0.02f, -1.2f}, {0.22f, -1.1f}, {0.25f, -0.6f}, {0.25f, 0.6f}, {0.15f, 1.0f}, {0.01f, 1.25f}},
        14, {}, true, true);
    for (int k = 0; k < 4; ++k) {
        MeshPart fin = Fin({0, 0.15f, -0.8f}, 0, 0.4f, 0.35f, 0.5f, {});
        const float a = kPi * 0.5f * k + kPi / 4;
        fin.Transform([a](Vec3 v) {
            return Vec3{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
        });
        missile.Append(fin);
    }
    MeshPart explosion = Sphere(1.0f, 24, 12);
    // A shock ring lying flat, its axis up.
    MeshPart shox = Torus(1.0f, 0.12f, 48, 8, {});
    shox.Transform([](Vec3 v) { return Vec3{v.z, v.x, v.y}; });
    MeshPart rail =
        AlongZ({}, {{0.08f, 0.0f}, {0.12f, 0.05f}, {0.12f, 0.95f}, {0.08f, 1.0f}}, 12, {}, true, true);
    MeshPart emburst = Sphere(1.0f, 32, 16);
    // The warp: a tunnel of rings flaring out behind the bike.
    MeshPart warp =
        AlongZ({}, {{2.4f, 2.0f}, {2.2f, 0.0f}, {2.6f, -4.0f}, {3.6f, -8.0f}}, 32, {}, false, false);
    MeshPart lockon;
    for (int k = 0; k < 4; ++k) {
        MeshPart corner;
        Extrude(corner,
                {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.25f}, {0.25f, 0.25f}, {0.25f, 1.0f}, {0.0f, 1.0f}},
                0.1f, 0.02f, {});
        const float a = kPi * 0.5f * k;
        corner.Transform([a](Vec3 v) {
            const Vec3 p{v.x + 0.9f, v.y + 0.9f, v.z};
            return Vec3{p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
        });
        lockon.Append(corner);
    }
    const std::pair<const char*, MeshPart*> effects[] = {
        {"primary", &primary}, {"missile", &missile}, {"explosion", &explosion}, {"shoxwave", &shox},
        {"rail", &rail},       {"emburst", &emburst}, {"warp", &warp},           {"lockon", &lockon}};
    for (auto [name, part] : effects) {
        part->shader = name;
        out.Write(w + name + ".md5mesh", {*part});
    }
    // The showroom's weapon displays: each weapon's form on a small stand.
    auto display = [&](const char* name, MeshPart item, float lift) {
        item.Transform([lift](Vec3 v) { return v + Vec3{0, lift, 0}; });
        item.shader = name;
        MeshPart stand =
            AlongZ({}, {{0.9f, -0.15f}, {1.0f, -0.05f}, {1.0f, 0.05f}, {0.9f, 0.15f}}, 32, {}, true, true);
        LayFlat(stand);
        stand.shader = "stand";
        out.Write(w + "display_" + name + ".md5mesh", {item, stand});
    };
    display("primary", primary, 1.0f);
    display("missile", missile, 1.0f);
    out.Write(w + "display_missile_trim.md5mesh", weapontrim::MissileTrimDisplay());
    display("shoxwave", shox, 1.0f);
    display("emburst", Sphere(0.7f, 24, 12), 1.2f);
    display("rail", rail, 1.0f);
    display("utility", Emblem(2), 1.4f);
    display("extra", Emblem(0), 1.4f);

    for (const auto& [name, parts] : showroom::ShowroomModels())
        out.Write(m + "tracks/track_menu/showroom/" + name, parts);

    // The particles' bike: one closed hull of the arvo's shape, few enough faces to emit from cheaply.
    MeshPart hull = Hull(arvo, 14, 16, {});
    hull.shader = "hull";
    out.Write(m + "particle/bike.md5mesh", {hull});
    // The collision triangles: four sections of eight corners, capped: 3 x 8 x 2 + 2 x 8 = 64, the
    // most a group takes.
    MeshPart coarse = Hull(arvo, 3, 8, {});
    const bool ctgOk = coarse.triangles.size() <= 64 &&
                       WriteFile(out.root / (m + "particle/CTG.bin"), CtgFile(coarse, 0.4f, 0.6f));
    out.list += m + "particle/CTG.bin\t" + std::to_string(coarse.triangles.size()) + " triangles\n";
    out.ok = out.ok && ctgOk;
    if (!WriteFile(argv[2], out.list)) out.ok = false;
    if (argc == 4 && !WriteFile(argv[3], out.sheet.Png())) out.ok = false;
    if (!out.ok) std::fprintf(stderr, "%s: writing a model failed\n", argv[0]);
    return out.ok ? 0 : 1;
}
