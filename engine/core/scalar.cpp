// Random numbers, interpolation, easing, extreme searches, sorting, ray-triangle tests and tangents.
#include "ke2_maths.h"

#include "core/globals.h"
#include "d3dx/d3dx_math.h"
#include "win32/crt_rand.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The bounds may come in either order. Dividing by 32768 keeps the fraction below 1 for draws up
// to 32767: bounds 10 and 2 with a draw of 16384 give 2 + 0.5 * 8 = 6.
float iFloatRand(float a, float b) {
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return lo + static_cast<float>(win32::CrtRand()) / 32768.0f * (hi - lo);
}

// The cast drops the fraction, so for non-negative bounds the higher one is not returned: 0 and 10
// with a draw of 32767 give 9.9997, hence 9. Equal bounds return that value.
int iIntRand(int a, int b) {
    float lo = static_cast<float>(a < b ? a : b), hi = static_cast<float>(a < b ? b : a);
    return static_cast<int>(lo + static_cast<float>(win32::CrtRand()) / 32768.0f * (hi - lo));
}

namespace {

// The comparison is strict, so the first of equal values wins: the highest of {3, 7, 7} is index
// 1. A count of 0 or less also returns 0, so callers must rule out an empty array themselves.
template <class T, class Better> int ExtremeIndex(const T values[], int count, Better better) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (better(values[i], values[best])) best = i;
    return best;
}

} // namespace

int iFloatHighestValueInArrayIndex(const float values[], int count) {
    return ExtremeIndex(values, count, [](float a, float b) { return a > b; });
}
int iFloatLowestValueInArrayIndex(const float values[], int count) {
    return ExtremeIndex(values, count, [](float a, float b) { return a < b; });
}
int iIntHighestValueInArrayIndex(const int values[], int count) {
    return ExtremeIndex(values, count, [](int a, int b) { return a > b; });
}
int iIntLowestValueInArrayIndex(const int values[], int count) {
    return ExtremeIndex(values, count, [](int a, int b) { return a < b; });
}

int iCompare(const void* a, const void* b) {
    // The bytes are copied because iFloatQsort passes float storage here, and reading that through
    // an int pointer would break the aliasing rules.
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    // The subtraction wraps (two's complement), as a plain 32-bit difference does.
    return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}

// The guard stops a negative count from becoming a huge size_t.
void iIntQsort(int items[], int count) {
    if (count > 0) std::qsort(items, static_cast<size_t>(count), 4, iCompare);
}

// Deliberately the integer sort: floats are ordered by their bit patterns.
void iFloatQsort(float items[], int count) {
    // For non-negative floats the bit patterns rise with the value, so they come out in ascending
    // order. Two negative values compare the other way round: -1.0 sorts before -2.0.
    if (count > 0) std::qsort(items, static_cast<size_t>(count), 4, iCompare);
}

namespace {

// (x - x0) / (x1 - x0) clamped to [0, 1]; x0 == x1 gives a non-number, which callers pass on.
float ClampedFraction(float x, float x0, float x1) {
    float t = (x - x0) / (x1 - x0);
    // If x0 equals x1 but x differs, the quotient is infinite and clamps to 0 or 1. Only 0 / 0
    // gives a NaN, which fails both tests and passes through.
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return t;
}

} // namespace

float iFloatInterpolate(float x, float x0, float x1, float y0, float y1) {
    float t = ClampedFraction(x, x0, x1);
    return (1.0f - t) * y0 + t * y1;
}

float iFloatInterpolateSmooth(float x, float x0, float x1, float y0, float y1) {
    float t = ClampedFraction(x, x0, x1);
    // Half a cosine wave keeps 0, 0.5 and 1 in place but flattens both ends, so motion starts and
    // stops gently: 0.25 becomes about 0.146.
    t = (1.0f - std::cos(3.1415927f * t)) / 2.0f;
    return (1.0f - t) * y0 + t * y1;
}

void iFloatTendTo(float& value, float target, float rate) {
    // Closes 1/rate of the remaining gap per sixtieth of a second: from 0 towards 100 at rate 10,
    // a 1/60 s frame moves by 10. The rate must not be 0, and the step passes the target once
    // gFrameSeconds * 60 exceeds it.
    value += (target - value) / rate * (gFrameSeconds * 60.0f);
}

void iOscillateLocation(D3DXVECTOR3* out, const D3DXVECTOR3* centre, float fx, float ax, float fy, float ay,
                        float fz, float az, float& phase) {
    *out = D3DXVECTOR3(centre->x + std::cos(phase * fx) * ax, centre->y + std::cos(phase * fy) * ay,
                       centre->z + std::cos(phase * fz) * az);
    // The caller owns the phase, in seconds, and it advances after use. A phase of 0 puts the
    // point at the centre plus the full amplitudes.
    phase += gFrameSeconds;
}

namespace {

// Moller-Trumbore, both faces. On a hit gives t, u (weight of v1) and v (weight of v2).
bool RayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* v0,
                 const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, float& t, float& u, float& v) {
    D3DXVECTOR3 edge1 = *v1 - *v0, edge2 = *v2 - *v0, p, q;
    D3DXVec3Cross(&p, direction, &edge2);
    float det = D3DXVec3Dot(&edge1, &p);
    // The determinant is near zero when the ray runs parallel to the triangle or the triangle has
    // no area.
    if (std::fabs(det) < 1e-20f) return false;
    D3DXVECTOR3 s = *origin - *v0;
    D3DXVec3Cross(&q, &s, &edge1);
    float U = D3DXVec3Dot(&s, &p), V = D3DXVec3Dot(direction, &q), T = D3DXVec3Dot(&edge2, &q);
    // T, U and V are still scaled by det, so the bounds are checked against det and flip with its
    // sign. The division is then needed only for a hit. The test on T rejects triangles behind the
    // origin.
    if (det > 0.0f) {
        if (T < 0.0f || U < 0.0f || V < 0.0f || U > det || U + V > det) return false;
    } else {
        if (T > 0.0f || U > 0.0f || V > 0.0f || U < det || U + V < det) return false;
    }
    t = T / det;
    u = U / det;
    v = V / det;
    return true;
}

} // namespace

bool iIntersectRayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* v0,
                           const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, D3DXVECTOR3* hit, float& t) {
    float u, v;
    return iIntersectRayTriangleEx(origin, direction, v0, v1, v2, hit, u, v, t);
}

bool iIntersectRayTriangleEx(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* v0,
                             const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, D3DXVECTOR3* hit, float& u,
                             float& v, float& t) {
    // Results go to locals first, so a miss leaves hit, u, v and t as the caller had them.
    float tt, uu, vv;
    if (!RayTriangle(origin, direction, v0, v1, v2, tt, uu, vv)) return false;
    *hit = *origin + *direction * tt;
    t = tt;
    u = uu;
    v = vv;
    return true;
}

void iCalcTangentVector(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                        const D3DXVECTOR2* uv0, const D3DXVECTOR2* uv1, const D3DXVECTOR2* uv2,
                        const D3DXVECTOR3* normal, D3DXVECTOR4* tangent, D3DXVECTOR3* binormal) {
    D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
    // With edges and texture deltas at unit length, det below is the sine of the angle between the
    // two texture edges, so its threshold does not depend on texture scale. A zero-length delta
    // stays zero and takes the fallback branch.
    D3DXVec3Normalize(&e1, &e1);
    D3DXVec3Normalize(&e2, &e2);
    D3DXVECTOR2 d1 = *uv1 - *uv0, d2 = *uv2 - *uv0;
    D3DXVec2Normalize(&d1, &d1);
    D3DXVec2Normalize(&d2, &d2);
    float s1 = d1.x, t1 = d1.y, s2 = d2.x, t2 = d2.y;

    D3DXVECTOR4 tan;
    D3DXVECTOR3 bitangent;
    float det = s1 * t2 - s2 * t1;
    if (std::fabs(det) < 1e-6f) { // texture coordinates on one line: any frame will do
        tan = D3DXVECTOR4(1.0f, 0.0f, 0.0f, 0.0f);
        bitangent = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    } else {
        float r = 1.0f / det;
        tan = D3DXVECTOR4((e1 * t2 - e2 * t1) * r, 0.0f);
        D3DXVec4Normalize(&tan, &tan);
        bitangent = (e2 * s1 - e1 * s2) * r;
        D3DXVec3Normalize(&bitangent, &bitangent);
    }

    D3DXVECTOR3 t3(tan.x, tan.y, tan.z), nxt;
    D3DXVec3Cross(&nxt, normal, &t3);
    // The binormal is rebuilt from normal and tangent, and the solved bitangent only supplies its
    // sign. Mirrored texture coordinates give -1, stored in tangent.w so that a shader can repeat
    // cross(normal, tangent) * w.
    float handedness = D3DXVec3Dot(&nxt, &bitangent) < 0.0f ? -1.0f : 1.0f;
    *tangent = D3DXVECTOR4(t3, handedness);
    *binormal = nxt * handedness;
}
