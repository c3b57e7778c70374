// The directional lights, the point-light table and their exports.
#include "render/lights.h"

#include "core/settings.h"
#include "ke2_lights.h"
#include "ke2_maths.h"
#include "render/services.h"

// Stores the four directional lights and the point-light table, and reads and writes them by
// clamped index. Every point-light setter gets its record through Changed, which raises
// gPointLightGeneration, while getters use Point and leave the counter alone. Directional setters
// write their record directly and raise nothing. Directions are derived from quaternions on the
// way in, so direction and orientation are stored together. The table has to be allocated before
// point-light values can be kept per index.
DirectionalLightRecord gDirectionalLights[kDirectionalLightCount];
std::vector<PointLightRecord> gPointLightTable;
std::atomic<uint32_t> gPointLightGeneration{0};

namespace {
// The table is sized at set-up; before it (or after the teardown) calls address a spare record
// rather than an empty vector.
PointLightRecord gSparePointLight;

// The clamp makes every index valid: 7 addresses light 3 and -2 addresses light 0.
DirectionalLightRecord& Directional(int index) {
    return gDirectionalLights[DirectionalLightIndexClamp(index)];
}
const PointLightRecord& Point(int index) {
    // The empty test must come first, because PointLightIndexClamp returns 0 for an empty table
    // and element 0 does not exist then.
    if (gPointLightTable.empty()) return gSparePointLight;
    return gPointLightTable[PointLightIndexClamp(index)];
}
// A light about to change: the search learns that its slots may be stale.
PointLightRecord& Changed(int index) {
    // The counter rises on each call, even if the value about to be stored equals the old one or
    // the spare record takes the write.
    ++gPointLightGeneration;
    // The cast is legal because neither the table's records nor the spare one are const objects;
    // Point merely returns them as const.
    return const_cast<PointLightRecord&>(Point(index));
}

// The direction is the +Z axis turned by the quaternion, so an identity rotation gives {0, 0, 1,
// 1}.
D3DXVECTOR4 DirectionFrom(const D3DXQUATERNION& q) {
    const D3DXVECTOR3 forward{0, 0, 1};
    D3DXVECTOR3 d;
    iVectorRotate(&d, &forward, &q);
    return {d.x, d.y, d.z, 1};
}

// Alpha is spread over its own vector: {0.2, 0.4, 0.6, 0.35} becomes colour {0.2, 0.4, 0.6, 1} and
// colorAlpha {0.35, 0.35, 0.35, 1}. The colour getters read the first one, so they report 1 for w
// whatever alpha was set.
void ColorStore(const D3DXVECTOR4& c, D3DXVECTOR4* color, D3DXVECTOR4* colorAlpha) {
    *color = {c.x, c.y, c.z, 1};
    *colorAlpha = {c.w, c.w, c.w, 1};
}

// The light must already be a spot light for q to be kept; otherwise direction and orientation go
// back to the record's defaults.
void SpotOrientationStore(PointLightRecord& light, const D3DXQUATERNION& q) {
    if (light.isSpotLight) {
        const D3DXVECTOR4 d = DirectionFrom(q);
        light.spotDirection = {d.x, d.y, d.z};
        light.spotOrientation = q;
    } else {
        light.spotDirection = {0, 0, 1};
        light.spotOrientation = {0, 0, 0, 0};
    }
}
} // namespace

int DirectionalLightIndexClamp(int index) {
    return index < 0 ? 0 : index >= kDirectionalLightCount ? kDirectionalLightCount - 1 : index;
}
int PointLightIndexClamp(int index) {
    const int count = static_cast<int>(gPointLightTable.size());
    return index < 0 || count == 0 ? 0 : index >= count ? count - 1 : index;
}

void PointLightTableAllocate() {
    ++gPointLightGeneration;
    // At least four records exist after this, whatever the limit says, and assign puts every one
    // of them back to its defaults.
    gPointLightTable.assign(gObjectLimits.PointLight < 4 ? 4 : gObjectLimits.PointLight, {});
}
void PointLightTableFree() {
    gPointLightTable.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back as well.
    gPointLightTable.shrink_to_fit();
}

void iLightDirectionalSet(D3DXQUATERNION* orientation, D3DXVECTOR4* color, int index) {
    DirectionalLightRecord& l = Directional(index);
    l.direction = DirectionFrom(*orientation);
    l.orientation = *orientation;
    ColorStore(*color, &l.color, &l.colorAlpha);
}
void iLightDirectionalOrientationSet(D3DXQUATERNION* orientation, int index) {
    DirectionalLightRecord& l = Directional(index);
    l.direction = DirectionFrom(*orientation);
    l.orientation = *orientation;
}
void iLightDirectionalEulerOrientationSet(float x, float y, float z, int index) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    iLightDirectionalOrientationSet(&q, index);
}
void iLightDirectionalColorSet(D3DXVECTOR4* color, int index) {
    DirectionalLightRecord& l = Directional(index);
    ColorStore(*color, &l.color, &l.colorAlpha);
}
void iLightDirectionalDirection(D3DXVECTOR3* out, int index) {
    const D3DXVECTOR4& d = Directional(index).direction;
    *out = {d.x, d.y, d.z};
}
void iLightDirectionalColor(D3DXVECTOR4* out, int index) {
    const D3DXVECTOR4& c = Directional(index).color;
    *out = {c.x, c.y, c.z, 1};
}
void iLightDirectionalOrientation(D3DXQUATERNION* out, int index) {
    *out = Directional(index).orientation;
}

void iLightPointSet(D3DXVECTOR3* location, D3DXVECTOR4* color, int index) {
    PointLightRecord& l = Changed(index);
    l.location = {location->x, location->y, location->z, 1};
    ColorStore(*color, &l.color, &l.colorAlpha);
}
void iLightPointLocationSet(D3DXVECTOR3* location, int index) {
    Changed(index).location = {location->x, location->y, location->z, 1};
}
void iLightPointLocation(D3DXVECTOR3* out, int index) {
    const D3DXVECTOR4& p = Point(index).location;
    *out = {p.x, p.y, p.z};
}
void iLightPointColorSet(D3DXVECTOR4* color, int index) {
    PointLightRecord& l = Changed(index);
    ColorStore(*color, &l.color, &l.colorAlpha);
}
void iLightPointColor(D3DXVECTOR4* out, int index) {
    const D3DXVECTOR4& c = Point(index).color;
    *out = {c.x, c.y, c.z, 1};
}
void iLightPointRangeSet(float range, int index) {
    Changed(index).range = range;
}
float iLightPointRange(int index) {
    return Point(index).range;
}
void iLightPointFallOffSet(float fallOff, int index) {
    Changed(index).fallOff = fallOff;
}
float iLightPointFallOff(int index) {
    return Point(index).fallOff;
}
// Changes just the flag: a stored spot direction, orientation and cone angle stay as they were.
void iLightPointMakeSpotLightSet(bool spotLight, int index) {
    Changed(index).isSpotLight = spotLight ? 1 : 0;
}
void iLightPointSpotConeAngleSet(float angle, int index) {
    PointLightRecord& l = Changed(index);
    // The angle is dropped for a light that is not a spot light, so iLightPointMakeSpotLightSet
    // has to come first.
    if (l.isSpotLight) l.spotConeAngle = angle;
}
void iLightPointSpotOrientationSet(D3DXQUATERNION* orientation, int index) {
    SpotOrientationStore(Changed(index), *orientation);
}
void iLightPointSpotEulerOrientationSet(float x, float y, float z, int index) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    SpotOrientationStore(Changed(index), q);
}
void iLightPointSpotOrientation(D3DXQUATERNION* out, int index) {
    *out = Point(index).spotOrientation;
}
void iLightPointSpotDirection(D3DXVECTOR3* out, int index) {
    *out = Point(index).spotDirection;
}
int iLightPointCount() {
    return static_cast<int>(gPointLightTable.size());
}
