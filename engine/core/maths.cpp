// Vectors, quaternions, Euler angles, matrices, planes and texture projection.
#include "ke2_maths.h"

#include "d3dx/d3dx_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// Rounding can push a cosine or sine just past +-1; clamping keeps asin and acos out of NaN and
// changes no in-range value.
float ClampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

// Vectors ---------------------------------------------------------------------------------------

void iVectorRotate(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXQUATERNION* q) {
    // The matrix has no translation, so transforming v as a point only turns it. q should have
    // unit length, as the conversion to a matrix assumes.
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, q);
    D3DXVec3TransformCoord(out, v, &r);
}

// The angles are in degrees, with the axes and signs of iQuaternionFromEulerAngles.
void iVectorEulerRotate(D3DXVECTOR3* out, const D3DXVECTOR3* v, float x, float y, float z) {
    D3DXQUATERNION q;
    iQuaternionFromEulerAngles(&q, x, y, z);
    iVectorRotate(out, v, &q);
}

float iVectorLength(const D3DXVECTOR3* v) {
    return D3DXVec3Length(v);
}
// Avoids the square root, which is enough for comparing lengths: (3, 4, 0) gives 25 where
// iVectorLength gives 5.
float iVectorLengthSq(const D3DXVECTOR3* v) {
    return D3DXVec3LengthSq(v);
}

void iVectorLengthSet(D3DXVECTOR3* out, const D3DXVECTOR3*, float length) {
    *out *= length;
}

float iVectorDot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return D3DXVec3Dot(a, b);
}

void iVectorCross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    D3DXVec3Cross(out, a, b);
}

void iVectorNormalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    D3DXVec3Normalize(out, v);
}

// t is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance past b.
void iVectorInterpolate(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t) {
    D3DXVec3Lerp(out, a, b, t);
}

// offset is in the local frame of q. With q a 90 degree turn about y, location (5, 0, 0) and
// offset (0, 0, 1) give (6, 0, 0).
D3DXVECTOR3 iVectorLocationOffset(const D3DXVECTOR3* location, const D3DXQUATERNION* q,
                                  const D3DXVECTOR3* offset) {
    D3DXVECTOR3 turned;
    iVectorRotate(&turned, offset, q);
    return *location + turned;
}

// The unsigned angle in degrees, 0 to 180: (1, 0, 0) and (0, 1, 0) have cosine 0 and give 90. Both
// vectors need a non-zero length, because the dot product is divided by the two lengths.
float iVectorAngle(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    float cosine = D3DXVec3Dot(a, b) / (D3DXVec3Length(a) * D3DXVec3Length(b));
    return std::acos(ClampUnit(cosine)) * kRadToDeg;
}

// Takes v as a point with w = 1 and divides the result by its w, so a projection matrix gives
// finished coordinates.
void iVector3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVec3TransformCoord(out, v, m);
}

// Also takes w = 1 but leaves the result undivided, so the caller still has w for its own divide
// or clip test.
void iVector3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVec3Transform(out, v, m);
}

void iVector4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    D3DXVec4Transform(out, v, m);
}

// Quaternions -----------------------------------------------------------------------------------

float iQuaternionLength(const D3DXQUATERNION* q) {
    return D3DXQuaternionLength(q);
}
float iQuaternionLengthSq(const D3DXQUATERNION* q) {
    return D3DXQuaternionLengthSq(q);
}

// The angle is in radians here and in iQuaternionToAxisAngles, unlike the Euler functions, which
// use degrees.
void iQuaternionFromAxisAngles(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXQuaternionRotationAxis(out, axis, angle);
}

void iQuaternionToAxisAngles(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float& angle) {
    D3DXQuaternionToAxisAngle(q, axis, &angle);
}

// Takes degrees. D3DX wants yaw, pitch, roll, hence the order y, x, z; it applies roll first, then
// pitch, then yaw. The z angle is negated, so a positive z turns the opposite way to a positive
// D3DX roll.
void iQuaternionFromEulerAngles(D3DXQUATERNION* out, float x, float y, float z) {
    D3DXQuaternionRotationYawPitchRoll(out, y * kDegToRad, x * kDegToRad, -z * kDegToRad);
}

// Gives degrees: bank in x, heading in y, attitude in z. q must have unit length. For q = (0.7071,
// 0, 0, 0.7071) test is 0 and bank is atan2(1, 0), so the result is (90, 0, 0).
void iQuaternionToEulerAngles(const D3DXQUATERNION* q, D3DXVECTOR3* out) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    // Half the sine of the attitude, so +-0.5 means +-90 degrees. There heading and bank turn
    // about the same axis and cannot be told apart, so bank is set to 0 and heading takes the
    // whole turn.
    float test = x * y + z * w;
    float attitude = std::asin(ClampUnit(2.0f * test));
    float heading, bank;
    // Only the exact poles take these branches.
    if (test == 0.5f) {
        heading = 2.0f * std::atan2(x, w);
        bank = 0.0f;
    } else if (test == -0.5f) {
        heading = -2.0f * std::atan2(x, w);
        bank = 0.0f;
    } else {
        heading = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * y * y - 2.0f * z * z);
        bank = std::atan2(2.0f * (w * x - y * z), 1.0f - 2.0f * x * x - 2.0f * z * z);
    }
    *out = D3DXVECTOR3(bank * kRadToDeg, heading * kRadToDeg, attitude * kRadToDeg);
}

// The turn that leads from a to b: iQuaternionMultiply of the delta and a, in that order, gives b
// again. Equal inputs give the identity.
void iQuaternionDelta(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    D3DXQUATERNION inverse;
    D3DXQuaternionInverse(&inverse, a);
    D3DXQuaternionMultiply(out, b, &inverse);
}

void iQuaternionInterpolate(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t) {
    D3DXQuaternionSlerp(out, a, b, t);
}

// t is used directly as the blend fraction; no frame time is applied here.
void DeltaTimeInterpolate_quat(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                               float t) {
    iQuaternionInterpolate(out, a, b, t);
}

// A view matrix takes the world into the eye's frame, so its rotation is the inverse of the eye's
// orientation; inverting it gives the orientation whose +z points at target. eye and target must
// differ, and up must not be parallel to the line between them.
void iQuaternionLookAt(D3DXQUATERNION* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* target,
                       const D3DXVECTOR3* up) {
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, eye, target, up);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &view);
    D3DXQuaternionInverse(out, &q);
}

// In D3DX order the result turns by a first and then by b, so swapping the arguments changes it.
void iQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    D3DXQuaternionMultiply(out, a, b);
}

void iQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    D3DXQuaternionNormalize(out, q);
}

void iQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    D3DXQuaternionInverse(out, q);
}

// out is the inverse of the matrix that iVectorRotate builds from q, so
// iRotationMatrixToQuaternion applied to it gives the inverse of q.
void iQuaternionToRotationMatrix(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, q);
    // A rotation's inverse is its transpose; a degenerate (non-unit) q falls back to that too.
    if (!D3DXMatrixInverse(out, nullptr, &r)) D3DXMatrixTranspose(out, &r);
}

void iRotationMatrixToQuaternion(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    D3DXQuaternionRotationMatrix(out, m);
}

// Matrices and planes ---------------------------------------------------------------------------

void iMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMatrixTranspose(out, m);
}

// m must be invertible; the caller gets no sign when it is not.
void iMatrixInverse(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMatrixInverse(out, nullptr, m);
}

// Vectors are rows here, so the product applies a first and then b.
void iMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMatrixMultiply(out, a, b);
}

namespace {

// The projector's view: at location, looking along its +z with its +y up.
D3DXMATRIX ProjectorView(const D3DXVECTOR3* location, const D3DXQUATERNION* q) {
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, q);
    D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
    D3DXVec3TransformCoord(&forward, &forward, &r);
    D3DXVec3TransformCoord(&up, &up, &r);
    // Only the direction matters to the look-at, so a target one unit ahead is enough.
    D3DXVECTOR3 target = *location + forward;
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, location, &target, &up);
    return view;
}

// Clip space to texture space, with the half-texel offset of a width x height target.
D3DXMATRIX TextureBias(int width, int height) {
    // Maps x from -1..1 to 0..1 and flips y, because texture rows run downwards. With width 1024,
    // x = -1 gives 0.5 / 1024, about 0.00049. The offsets sit in the last row, so they scale with
    // w and come out right after the divide by w. width and height must not be 0.
    return D3DXMATRIX(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / static_cast<float>(width),
                      0.5f + 0.5f / static_cast<float>(height), 0, 1);
}

} // namespace

void iTextureProjectionMatrix(D3DXMATRIX* out, const D3DXVECTOR3* location, const D3DXQUATERNION* q,
                              int width, int height, float fov, float nearZ, float farZ) {
    D3DXMATRIX projection;
    // fov is the vertical angle in degrees, and width / height sets the horizontal one. The
    // product below runs from world to view to clip to texture space; the user of the matrix must
    // still divide by w.
    D3DXMatrixPerspectiveFovLH(&projection, fov * kDegToRad,
                               static_cast<float>(width) / static_cast<float>(height), nearZ, farZ);
    *out = ProjectorView(location, q) * projection * TextureBias(width, height);
}

void iTextureProjectionOrthogonalMatrix(D3DXMATRIX* out, const D3DXVECTOR3* location, const D3DXQUATERNION* q,
                                        int width, int height, float size, float farZ) {
    D3DXMATRIX projection;
    // The projected area is a size x size square whatever the target's shape; width and height
    // affect only the half-texel offset. The near plane is fixed at 1, so farZ must differ from 1.
    D3DXMatrixOrthoLH(&projection, size, size, 1.0f, farZ);
    *out = ProjectorView(location, q) * projection * TextureBias(width, height);
}

void iPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    D3DXPlaneFromPointNormal(out, point, normal);
}

// The order of the points decides which way the normal faces; swapping two of them turns the plane
// over.
void iPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* p3) {
    D3DXPlaneFromPoints(out, p1, p2, p3);
}

// Tests the endless line through p1 and p2, so the hit may lie outside the stretch between them. A
// line parallel to the plane gives false.
bool iPlaneLineIntersection(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* p1,
                            const D3DXVECTOR3* p2) {
    return D3DXPlaneIntersectLine(out, plane, p1, p2) != nullptr;
}

// True when the point is more than offset behind the plane; offset is a distance only if the
// normal has unit length. For plane (0, 1, 0, 0) and point (0, -3, 0), offset 2 gives -1 and true,
// while offset 4 gives 1 and false.
bool iPlanePointIntersection(const D3DXPLANE* plane, const D3DXVECTOR3* point, float offset) {
    return D3DXPlaneDotCoord(plane, point) + offset < 0.0f;
}
