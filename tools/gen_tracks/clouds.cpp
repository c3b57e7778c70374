/*
 * Builds the cloud disc from the centre outward, adding each ring's vertices and then joining them
 * to the ring inside, whose vertices are reused.
 */
#include "clouds.h"

#include <cmath>

namespace tracks {

Mesh CloudLayer() {
    Mesh m;
    m.name = "clouds";
    const auto add = [&m](float x, float z) {
        const float r = std::sqrt(x * x + z * z) / kCloudRadius;
        // Halfway out the layer lies at -2600, at the rim at -3200.
        const float y = kCloudHeight - kCloudRimDrop * r * r;
        return m.Add(V3{x, y, z}, 0.5f + x / (2 * kCloudRadius), 0.5f + z / (2 * kCloudRadius));
    };
    const V3 up{0, 1, 0};
    const uint32_t centre = add(0, 0);
    std::vector<uint32_t> previous(kCloudSegments, centre);
    for (int ring = 1; ring <= kCloudRings; ++ring) {
        const float radius = kCloudRadius * static_cast<float>(ring) / kCloudRings;
        std::vector<uint32_t> current(kCloudSegments);
        for (int s = 0; s < kCloudSegments; ++s) {
            const float a = 6.28318530718f * static_cast<float>(s) / kCloudSegments;
            current[s] = add(radius * std::cos(a), radius * std::sin(a));
        }
        for (int s = 0; s < kCloudSegments; ++s) {
            // Segment 95 joins back to 0; planar texture coordinates leave no seam there.
            const int n = (s + 1) % kCloudSegments;
            // Round the centre a quad would have two equal corners.
            if (ring == 1)
                m.Triangle(centre, current[s], current[n], up);
            else
                m.Quad(previous[s], previous[n], current[n], current[s], up);
        }
        previous = current;
    }
    return m;
}

} // namespace tracks
