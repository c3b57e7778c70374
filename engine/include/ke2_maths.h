// The engine's maths over the D3DX value types: vectors, quaternions, Euler angles, matrices,
// planes, texture projection, random numbers, interpolation, sorting, ray-triangle tests and
// tangent frames.
//
// Conventions: row vectors (p x M, translation in the fourth row), left-handed; quaternions are
// (x, y, z, w) and Multiply(a, b) is the rotation a followed by b. Euler angles are degrees, applied
// as yaw = y, pitch = x, roll = -z; axis angles are radians. Outputs go through the first pointer
// (or the named out arguments) and may be the same object as an input. Pointers are not checked.
#pragma once
#include "ke2_types.h"

// Vectors ---------------------------------------------------------------------------------------

// v turned by q's rotation matrix (as a coordinate).
KE2_API void iVectorRotate(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXQUATERNION* q);
// v turned by the Euler angles x, y, z (degrees).
KE2_API void iVectorEulerRotate(D3DXVECTOR3* out, const D3DXVECTOR3* v, float x, float y, float z);
KE2_API float iVectorLength(const D3DXVECTOR3* v);
KE2_API float iVectorLengthSq(const D3DXVECTOR3* v);
// Scales out by length in place; v is not read (pass a normalised out to give it that length).
KE2_API void iVectorLengthSet(D3DXVECTOR3* out, const D3DXVECTOR3* v, float length);
KE2_API float iVectorDot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
KE2_API void iVectorCross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// A zero vector stays zero.
KE2_API void iVectorNormalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// a + (b - a) t, t not clamped.
KE2_API void iVectorInterpolate(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t);
// location + offset turned by q: a point in an object's own axes placed in the world.
KE2_API D3DXVECTOR3 iVectorLocationOffset(const D3DXVECTOR3* location, const D3DXQUATERNION* q,
                                          const D3DXVECTOR3* offset);
// The angle between a and b in degrees.
KE2_API float iVectorAngle(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// (v, 1) x M divided by its w.
KE2_API void iVector3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
KE2_API void iVector3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
KE2_API void iVector4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);

// Quaternions -----------------------------------------------------------------------------------

KE2_API float iQuaternionLength(const D3DXQUATERNION* q);
KE2_API float iQuaternionLengthSq(const D3DXQUATERNION* q);
KE2_API void iQuaternionFromAxisAngles(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle);
KE2_API void iQuaternionToAxisAngles(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float& angle);
// Degrees: yaw = y, pitch = x, roll = -z.
KE2_API void iQuaternionFromEulerAngles(D3DXQUATERNION* out, float x, float y, float z);
// Degrees: x the bank, y the heading, z the attitude.
KE2_API void iQuaternionToEulerAngles(const D3DXQUATERNION* q, D3DXVECTOR3* out);
// b followed by the inverse of a.
KE2_API void iQuaternionDelta(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b);
// Spherical interpolation from a (t = 0) to b (t = 1).
KE2_API void iQuaternionInterpolate(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t);
// The same as iQuaternionInterpolate, for the frame-interpolation family.
KE2_API void DeltaTimeInterpolate_quat(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                       float t);
// The orientation of an object at eye whose +z faces target.
KE2_API void iQuaternionLookAt(D3DXQUATERNION* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* target,
                               const D3DXVECTOR3* up);
KE2_API void iQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b);
KE2_API void iQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q);
KE2_API void iQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q);
// The inverse of q's rotation matrix.
KE2_API void iQuaternionToRotationMatrix(D3DXMATRIX* out, const D3DXQUATERNION* q);
// The rotation of m, not inverted.
KE2_API void iRotationMatrixToQuaternion(D3DXQUATERNION* out, const D3DXMATRIX* m);

// Matrices and planes ---------------------------------------------------------------------------

KE2_API void iMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// A singular m leaves out untouched.
KE2_API void iMatrixInverse(D3DXMATRIX* out, const D3DXMATRIX* m);
KE2_API void iMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// A projector's view x perspective x texture-space bias (half-texel offset) for a target of
// width x height pixels; fov in degrees.
KE2_API void iTextureProjectionMatrix(D3DXMATRIX* out, const D3DXVECTOR3* location, const D3DXQUATERNION* q,
                                      int width, int height, float fov, float nearZ, float farZ);
// The same with an orthographic size x size view, near plane 1.
KE2_API void iTextureProjectionOrthogonalMatrix(D3DXMATRIX* out, const D3DXVECTOR3* location,
                                                const D3DXQUATERNION* q, int width, int height, float size,
                                                float farZ);
KE2_API void iPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal);
KE2_API void iPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                              const D3DXVECTOR3* p3);
// Where the infinite line through p1 and p2 meets the plane; false (out untouched) when parallel.
KE2_API bool iPlaneLineIntersection(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* p1,
                                    const D3DXVECTOR3* p2);
// True when the point lies behind the plane by more than offset (plane equation + offset < 0).
KE2_API bool iPlanePointIntersection(const D3DXPLANE* plane, const D3DXVECTOR3* point, float offset);

// Scalars ---------------------------------------------------------------------------------------

// Uniform in [min(a, b), max(a, b)) from the engine's 15-bit generator.
KE2_API float iFloatRand(float a, float b);
// The same formula, truncated toward zero: iIntRand(0, 10) gives 0 .. 9.
KE2_API int iIntRand(int a, int b);
// Index of the first largest (smallest) value; 0 when count <= 0.
KE2_API int iFloatHighestValueInArrayIndex(const float values[], int count);
KE2_API int iFloatLowestValueInArrayIndex(const float values[], int count);
KE2_API int iIntHighestValueInArrayIndex(const int values[], int count);
KE2_API int iIntLowestValueInArrayIndex(const int values[], int count);
// *a - *b as 32-bit ints, wrapping: values more than 2^31 - 1 apart compare the wrong way round.
KE2_API int iCompare(const void* a, const void* b);
KE2_API void iIntQsort(int items[], int count);
// Orders by the 32-bit patterns as signed ints: right for non-negative floats only.
KE2_API void iFloatQsort(float items[], int count);
// x mapped from [x0, x1] onto [y0, y1], clamped at both ends; x1 < x0 reverses the mapping.
KE2_API float iFloatInterpolate(float x, float x0, float x1, float y0, float y1);
// The same with an eased (cosine) curve.
KE2_API float iFloatInterpolateSmooth(float x, float x0, float x1, float y0, float y1);
// Moves value 1/rate of the way to target per 1/60-second frame.
KE2_API void iFloatTendTo(float& value, float target, float rate);
// centre + (cos(phase fx) ax, cos(phase fy) ay, cos(phase fz) az), then phase advances by the frame time.
KE2_API void iOscillateLocation(D3DXVECTOR3* out, const D3DXVECTOR3* centre, float fx, float ax, float fy,
                                float ay, float fz, float az, float& phase);
// Two-sided ray-triangle test; t counts in lengths of direction. Nothing is written on a miss.
KE2_API bool iIntersectRayTriangle(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                   const D3DXVECTOR3* v0, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                   D3DXVECTOR3* hit, float& t);
// The same, also giving the barycentric weights u of v1 and v of v2.
KE2_API bool iIntersectRayTriangleEx(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                     const D3DXVECTOR3* v0, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                     D3DXVECTOR3* hit, float& u, float& v, float& t);
// A triangle's tangent (w the handedness) and binormal from its positions and texture coordinates.
KE2_API void iCalcTangentVector(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                                const D3DXVECTOR2* uv0, const D3DXVECTOR2* uv1, const D3DXVECTOR2* uv2,
                                const D3DXVECTOR3* normal, D3DXVECTOR4* tangent, D3DXVECTOR3* binormal);
