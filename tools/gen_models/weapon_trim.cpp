// The Fusion Missile's display trim.
#include "weapon_trim.h"

#include <cmath>

namespace weapontrim {

using namespace assetkit;

std::vector<MeshPart> MissileTrimDisplay() {
    constexpr float kPi = 3.14159265358979323846f, kLift = 1.0f;
    // Two bands a little proud of the body (radius 0.25), lathed about y and laid along z.
    MeshPart bands;
    for (const float z : {-0.45f, 0.35f}) {
        MeshPart band;
        Lathe(band, {{0.262f, -0.06f}, {0.275f, -0.04f}, {0.275f, 0.04f}, {0.262f, 0.06f}}, 24,
              {{}, true, true});
        band.Transform([z, kLift](Vec3 v) { return Vec3{v.x, v.z + kLift, v.y + z}; });
        bands.Append(band);
    }
    bands.shader = "missile_trim";
    // The fins' leading edges: thin slats over the four fins of the missile (set at 45 degrees).
    MeshPart edges;
    for (int k = 0; k < 4; ++k) {
        MeshPart slat;
        Extrude(slat, {{0.0f, 0.0f}, {0.42f, 0.0f}, {0.42f, 0.05f}, {0.0f, 0.05f}}, 0.04f, 0.005f, {});
        const float a = kPi * 0.5f * k + kPi / 4;
        slat.Transform([a, kLift](Vec3 v) {
            // Along the fin's root from the body outwards, near the tail.
            const Vec3 p{v.x + 0.25f, v.y + 0.12f, v.z - 0.8f};
            return Vec3{p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a) + kLift,
                        p.z};
        });
        edges.Append(slat);
    }
    edges.shader = "missile_trim";
    return {bands, edges};
}

} // namespace weapontrim
