// The game sets all four at the showroom's origin. The floor is drawn in the plane z = 0 and turned
// flat by the game (its mirror's plane is the mesh's xy plane through its origin); the others are
// modelled y up, the floor at y = 0.
#include "showroom_models.h"

#include <cmath>

namespace showroom {

using namespace assetkit;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kFloorHalf = 30.0f;
constexpr Vec3 kRoomHalf{30.0f, 14.0f, 30.0f};
constexpr float kRingInner = 8.4f, kRingOuter = 9.6f, kRingHeight = 0.45f;
constexpr float kGlowInner = 9.75f, kGlowOuter = 10.35f, kGlowLift = 0.02f;
constexpr int kAround = 96;

Vec3 OnCircle(float r, float a, float y) {
    return {r * std::cos(a), y, r * std::sin(a)};
}

// A flat ring between two radii at height y, seen from above; texture s around, t across.
void Annulus(MeshPart& p, float inner, float outer, float y, Vec3 facing) {
    for (int i = 0; i < kAround; ++i) {
        const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
        const float s0 = static_cast<float>(i) / kAround, s1 = static_cast<float>(i + 1) / kAround;
        p.Quad(p.Add(OnCircle(inner, a0, y), s0, 0), p.Add(OnCircle(outer, a0, y), s0, 1),
               p.Add(OnCircle(outer, a1, y), s1, 1), p.Add(OnCircle(inner, a1, y), s1, 0), facing);
    }
}

// An upright band of radius r from y0 to y1 facing out from the axis (or in).
void Band(MeshPart& p, float r, float y0, float y1, bool inward) {
    for (int i = 0; i < kAround; ++i) {
        const float a0 = 2 * kPi * i / kAround, a1 = 2 * kPi * (i + 1) / kAround;
        const float s0 = static_cast<float>(i) / kAround, s1 = static_cast<float>(i + 1) / kAround;
        const float mid = 0.5f * (a0 + a1);
        const Vec3 out{std::cos(mid) * (inward ? -1.0f : 1.0f), 0, std::sin(mid) * (inward ? -1.0f : 1.0f)};
        p.Quad(p.Add(OnCircle(r, a0, y0), s0, 1), p.Add(OnCircle(r, a0, y1), s0, 0),
               p.Add(OnCircle(r, a1, y1), s1, 0), p.Add(OnCircle(r, a1, y0), s1, 1), out);
    }
}

// The floor: one square, face and back, so it shows whichever way the game turns it up.
MeshPart Floor() {
    MeshPart p;
    p.shader = "showroom_floor";
    const float h = kFloorHalf;
    for (float side : {1.0f, -1.0f}) {
        const uint32_t a = p.Add({-h, -h, 0}, 0, 1), b = p.Add({h, -h, 0}, 1, 1), c = p.Add({h, h, 0}, 1, 0),
                       d = p.Add({-h, h, 0}, 0, 0);
        p.Quad(a, b, c, d, {0, 0, side});
    }
    return p;
}

// The room: walls and ceiling seen from inside, open at the floor.
MeshPart Box() {
    MeshPart p;
    p.shader = "showroom_box";
    const Vec3 h = kRoomHalf;
    const float top = 2 * h.y, bottom = -0.5f;
    auto wall = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inward) {
        p.Quad(p.Add(a, 0, 1), p.Add(b, 1, 1), p.Add(c, 1, 0), p.Add(d, 0, 0), inward);
    };
    wall({-h.x, bottom, h.z}, {h.x, bottom, h.z}, {h.x, top, h.z}, {-h.x, top, h.z}, {0, 0, -1});
    wall({h.x, bottom, -h.z}, {-h.x, bottom, -h.z}, {-h.x, top, -h.z}, {h.x, top, -h.z}, {0, 0, 1});
    wall({h.x, bottom, h.z}, {h.x, bottom, -h.z}, {h.x, top, -h.z}, {h.x, top, h.z}, {-1, 0, 0});
    wall({-h.x, bottom, -h.z}, {-h.x, bottom, h.z}, {-h.x, top, h.z}, {-h.x, top, -h.z}, {1, 0, 0});
    wall({-h.x, top, -h.z}, {-h.x, top, h.z}, {h.x, top, h.z}, {h.x, top, -h.z}, {0, -1, 0});
    return p;
}

// The low ring the bike stands in: outer and inner walls and a flat top.
MeshPart Ring() {
    MeshPart p;
    p.shader = "showroom_ring";
    Band(p, kRingOuter, 0.0f, kRingHeight, false);
    Band(p, kRingInner, 0.0f, kRingHeight, true);
    Annulus(p, kRingInner, kRingOuter, kRingHeight, {0, 1, 0});
    return p;
}

// The strip just outside the ring, lying on the floor; the game pans its texture around.
MeshPart Glow() {
    MeshPart p;
    p.shader = "showroom_glow";
    Annulus(p, kGlowInner, kGlowOuter, kGlowLift, {0, 1, 0});
    return p;
}

} // namespace

std::vector<std::pair<std::string, std::vector<MeshPart>>> ShowroomModels() {
    return {{"showroom_floor.md5mesh", {Floor()}},
            {"showroom_box.md5mesh", {Box()}},
            {"showroom_ring.md5mesh", {Ring()}},
            {"showroom_glow.md5mesh", {Glow()}}};
}

} // namespace showroom
