/*
 * Implements vector, matrix, quaternion and plane maths for 3D graphics as free functions that
 * take pointers. Vectors are rows multiplied on the left of a matrix, so translation sits in the
 * fourth row and the leftmost factor of a product acts first. Results are formed in a local or
 * temporary before being stored, which lets the output be the same object as an input of its type.
 * Functions with an out pointer return it so that calls can be nested. Inversion, unprojection and
 * line intersection return nullptr when there is no answer, and decomposition returns false.
 * Angles are in radians.
 */
#include "d3dx/d3dx_math.h"

#include <algorithm>
#include <cmath>

namespace {

// acos of a cosine that rounding may have pushed just past +-1.
float SafeAcos(float c) {
    // The clamp matters because acos outside [-1, 1] is NaN: a dot product of two unit quaternions
    // can round to 1.0000001, which here gives an angle of 0.
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// The vector types are runs of floats, so the per-component routines are written once.
template <class V> constexpr int kComponents = sizeof(V) / sizeof(float);

// Applies f to matching components of a and b. The component count comes from the size of V, so V
// must hold nothing but floats; an extra member would be processed as another component.
template <class V, class F> V* EachComponent(V* out, const V* a, const V* b, F f) {
    // Collecting the results here keeps a and b intact until the loop ends, so out may point to
    // either of them.
    V r;
    const float *pa = *a, *pb = *b;
    float* pr = r;
    for (int i = 0; i < kComponents<V>; ++i)
        pr[i] = f(pa[i], pb[i]);
    *out = r;
    return out;
}

// Seeds the sum with the first product and adds the rest in order. Passing the same vector twice
// gives its squared length, which is how the length functions and Normalize use it.
template <class V> float Dot(const V* a, const V* b) {
    const float *pa = *a, *pb = *b;
    float sum = pa[0] * pb[0];
    for (int i = 1; i < kComponents<V>; ++i)
        sum += pa[i] * pb[i];
    return sum;
}

// A zero vector stays zero.
template <class V> V* Normalize(V* out, const V* v) {
    // The length is taken once, before anything is written, so normalizing in place divides each
    // component by the original length. For example (3, 4) has length 5 and becomes (0.6, 0.8).
    float len = std::sqrt(Dot(v, v));
    V r = *v;
    float* pr = r;
    for (int i = 0; i < kComponents<V>; ++i)
        pr[i] = len == 0.0f ? 0.0f : pr[i] / len;
    *out = r;
    return out;
}

// A plain float function can be passed to EachComponent by name, whereas the overloaded std::min
// could not be deduced. If either comparison operand is NaN the comparison is false and a is
// returned; Max behaves the same way.
float Min(float a, float b) {
    return std::min(a, b);
}
float Max(float a, float b) {
    return std::max(a, b);
}
float Sum(float a, float b) {
    return a + b;
}
float Difference(float a, float b) {
    return a - b;
}

// Captures s by value, so the returned callable stays valid after this function ends. s is not
// clamped: with a = 2 and b = 10, s = 0.25 gives 4 and s = 1.5 extrapolates to 14.
auto LerpBy(float s) {
    return [s](float a, float b) { return a + s * (b - a); };
}

} // namespace

// Vectors ---------------------------------------------------------------------------------------

float D3DXVec2Length(const D3DXVECTOR2* v) {
    return std::sqrt(Dot(v, v));
}
float D3DXVec2LengthSq(const D3DXVECTOR2* v) {
    return Dot(v, v);
}
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return Dot(a, b);
}
// The z component of the 3D cross product of a and b. It is positive when b lies counterclockwise
// from a with y pointing up: (1, 0) and (0, 1) give 1, swapping them gives -1, and parallel
// vectors give 0.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return a->x * b->y - a->y * b->x;
}
D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return EachComponent(out, a, b, Sum);
}
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return EachComponent(out, a, b, Difference);
}
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s) {
    return &(*out = *v * s);
}
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return EachComponent(out, a, b, Min);
}
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return EachComponent(out, a, b, Max);
}
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    return Normalize(out, v);
}
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s) {
    return EachComponent(out, a, b, LerpBy(s));
}
// Treats v as the point (x, y, 0, 1): the third matrix row drops out and the fourth is added
// whole. The result keeps its w, with no perspective divide.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + m->_41, v->x * m->_12 + v->y * m->_22 + m->_42,
                  v->x * m->_13 + v->y * m->_23 + m->_43, v->x * m->_14 + v->y * m->_24 + m->_44);
    return &(*out = r);
}
// Transforms a position and divides by the resulting w, bringing a projected point back to
// ordinary coordinates. An affine matrix leaves w at 1, so the divide changes nothing; w must not
// be 0.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    return &(*out = D3DXVECTOR2(r.x / r.w, r.y / r.w));
}
// Uses just the upper 2 x 2 part, so translation has no effect on a direction. The result is not
// renormalized and takes on any scale in the matrix.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    return &(*out = D3DXVECTOR2(v->x * m->_11 + v->y * m->_21, v->x * m->_12 + v->y * m->_22));
}

float D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(Dot(v, v));
}
float D3DXVec3LengthSq(const D3DXVECTOR3* v) {
    return Dot(v, v);
}
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return Dot(a, b);
}
// All three components are computed before the assignment, so out may be a or b. The order of
// operands sets the sign: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping them gives (0, 0,
// -1).
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return &(
        *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x));
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return EachComponent(out, a, b, Sum);
}
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return EachComponent(out, a, b, Difference);
}
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    return &(*out = *v * s);
}
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return EachComponent(out, a, b, Min);
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return EachComponent(out, a, b, Max);
}
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    return Normalize(out, v);
}
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    return EachComponent(out, a, b, LerpBy(s));
}
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}
// The full four-component result is needed first because w is the divisor for x, y and z. Project
// and Unproject rely on this divide to pass between clip space and ordinary coordinates.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}
// Skips the fourth row and the divide, as suits directions. Surface normals stay perpendicular
// under non-uniform scale only if the caller passes the inverse transpose of the matrix used for
// the points.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    *out = D3DXVECTOR3(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                       v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                       v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    return out;
}

namespace {

// world x view x projection with null matrices skipped.
D3DXMATRIX CombinedTransform(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    // Starting from identity lets any of the three be absent, and with all of them null a point
    // passes through unchanged. World has to be multiplied first, since row vectors meet the
    // leftmost matrix first.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (world) m = *world;
    if (view) m = m * *view;
    if (projection) m = m * *projection;
    return m;
}

} // namespace

// Maps a point to viewport coordinates: the matrices and the w divide bring x and y to -1..1 and
// depth to 0..1 for visible points, then the viewport scales and offsets them. The y axis flips
// because screen rows grow downwards. In an 800 x 600 viewport at the origin, (0.5, 0.5) lands at
// x = 1.5 * 800 * 0.5 = 600 and y = 0.5 * 600 * 0.5 = 150.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXVIEWPORT* vp,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m = CombinedTransform(projection, view, world);
    D3DXVECTOR3 c;
    D3DXVec3TransformCoord(&c, v, &m);
    *out = D3DXVECTOR3(vp->TopLeftX + (1.0f + c.x) * vp->Width * 0.5f,
                       vp->TopLeftY + (1.0f - c.y) * vp->Height * 0.5f,
                       vp->MinDepth + c.z * (vp->MaxDepth - vp->MinDepth));
    return out;
}

// Reverses D3DXVec3Project by undoing the viewport mapping and then applying the inverse of the
// combined matrix. In an 800 x 600 viewport at the origin, (600, 150) goes back to (0.5, 0.5).
// Width and Height must be nonzero.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXVIEWPORT* vp,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) {
    D3DXMATRIX m = CombinedTransform(projection, view, world);
    // Inverting the product undoes all three transforms at once. A singular product ends the call
    // here with out untouched, so callers need to test the result.
    if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
    float depthRange = vp->MaxDepth - vp->MinDepth;
    // When the depth range is empty there is nothing to divide by, so the offset from MinDepth is
    // used as the depth as it is.
    D3DXVECTOR3 c(2.0f * (v->x - vp->TopLeftX) / vp->Width - 1.0f,
                  1.0f - 2.0f * (v->y - vp->TopLeftY) / vp->Height,
                  depthRange == 0.0f ? v->z - vp->MinDepth : (v->z - vp->MinDepth) / depthRange);
    return D3DXVec3TransformCoord(out, &c, &m);
}

float D3DXVec4Length(const D3DXVECTOR4* v) {
    return std::sqrt(Dot(v, v));
}
float D3DXVec4LengthSq(const D3DXVECTOR4* v) {
    return Dot(v, v);
}
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return Dot(a, b);
}

// Yields a vector perpendicular to a, b and c, the four-dimensional counterpart of a cross
// product. It needs three inputs, and exchanging two of them flips the sign. The x, y and z unit
// vectors, in that order, give (0, 0, 0, -1).
D3DXVECTOR4* D3DXVec4Cross(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b,
                           const D3DXVECTOR4* c) {
    // Cofactors of the first row of the determinant | e ; a ; b ; c |.
    float zw = b->z * c->w - b->w * c->z, yw = b->y * c->w - b->w * c->y, yz = b->y * c->z - b->z * c->y;
    // Each local is the 2 x 2 minor of b and c for the two columns in its name. The six are shared
    // by the four components below, whose alternating signs are those of the cofactors.
    float xw = b->x * c->w - b->w * c->x, xz = b->x * c->z - b->z * c->x, xy = b->x * c->y - b->y * c->x;
    D3DXVECTOR4 r(a->y * zw - a->z * yw + a->w * yz, -(a->x * zw - a->z * xw + a->w * xz),
                  a->x * yw - a->y * xw + a->w * xy, -(a->x * yz - a->y * xz + a->z * xy));
    *out = r;
    return out;
}
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return EachComponent(out, a, b, Sum);
}
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return EachComponent(out, a, b, Difference);
}
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s) {
    return &(*out = *v * s);
}
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return EachComponent(out, a, b, Min);
}
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return EachComponent(out, a, b, Max);
}
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
    return Normalize(out, v);
}
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s) {
    return EachComponent(out, a, b, LerpBy(s));
}
// Uses the w of v as given, so w = 1 picks up translation and w = 0 ignores it. There is no
// divide. D3DXPlaneTransform passes the same vector as input and output, which works because r is
// complete before it is stored.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// Matrices --------------------------------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The nested call fills id and returns its address, so the comparison sees a finished identity
// matrix.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    D3DXMATRIX id;
    return *m == *D3DXMatrixIdentity(&id);
}

// With row vectors the product applies a first and b second.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    *out = *a * *b;
    return out;
}

// Gives the transpose of a * b, not the product of the transposes in that order. The result suits
// consumers that store matrices by column or multiply by column vectors.
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX p = *a * *b;
    return D3DXMatrixTranspose(out, &p);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    // Writing straight into out would overwrite elements still to be read when out and m are the
    // same matrix.
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = m->m[c][r];
    *out = t;
    return out;
}

namespace {

// The 2 x 2 minors of the top two rows (s) and the bottom two rows (c), by column pairs, from which
// the determinant and the adjugate of a 4 x 4 matrix follow.
struct Minors {
    // Both sets use the same column order: 12, 13, 14, 23, 24, 34 for indices 0 to 5. Indices that
    // add up to 5 therefore cover complementary columns, which is what the determinant pairs up.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    explicit Minors(const D3DXMATRIX& a) {
        s0 = a._11 * a._22 - a._21 * a._12;
        s1 = a._11 * a._23 - a._21 * a._13;
        s2 = a._11 * a._24 - a._21 * a._14;
        s3 = a._12 * a._23 - a._22 * a._13;
        s4 = a._12 * a._24 - a._22 * a._14;
        s5 = a._13 * a._24 - a._23 * a._14;
        c5 = a._33 * a._44 - a._43 * a._34;
        c4 = a._32 * a._44 - a._42 * a._34;
        c3 = a._32 * a._43 - a._42 * a._33;
        c2 = a._31 * a._44 - a._41 * a._34;
        c1 = a._31 * a._43 - a._41 * a._33;
        c0 = a._31 * a._42 - a._41 * a._32;
    }
    // Laplace expansion along the top two rows: every upper minor times the lower minor of the
    // other two columns, with the sign of that column choice. For a diagonal of 2, 3, 4, 5 only s0
    // * c5 = 6 * 20 = 120 remains.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    return Minors(*m).Determinant();
}

// Divides the adjugate by the determinant. The determinant pointer may be null; otherwise it is
// written even when the matrix is singular. In that case nullptr is returned and out is left
// alone.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    const D3DXMATRIX& a = *m;
    Minors n(a);
    float det = n.Determinant();
    if (determinant) *determinant = det;
    // Only an exact zero is rejected. A nearly singular matrix passes and yields very large
    // elements, so callers that care should look at the determinant.
    if (det == 0.0f) return nullptr;
    float k = 1.0f / det;
    // a still refers to the caller's matrix, so the elements gather in r and out may equal m, as
    // in D3DXVec3Unproject. Columns 1 and 2 combine the top rows with the lower minors; columns 3
    // and 4 combine the bottom rows with the upper ones.
    D3DXMATRIX r;
    r._11 = (a._22 * n.c5 - a._23 * n.c4 + a._24 * n.c3) * k;
    r._12 = (-a._12 * n.c5 + a._13 * n.c4 - a._14 * n.c3) * k;
    r._13 = (a._42 * n.s5 - a._43 * n.s4 + a._44 * n.s3) * k;
    r._14 = (-a._32 * n.s5 + a._33 * n.s4 - a._34 * n.s3) * k;
    r._21 = (-a._21 * n.c5 + a._23 * n.c2 - a._24 * n.c1) * k;
    r._22 = (a._11 * n.c5 - a._13 * n.c2 + a._14 * n.c1) * k;
    r._23 = (-a._41 * n.s5 + a._43 * n.s2 - a._44 * n.s1) * k;
    r._24 = (a._31 * n.s5 - a._33 * n.s2 + a._34 * n.s1) * k;
    r._31 = (a._21 * n.c4 - a._22 * n.c2 + a._24 * n.c0) * k;
    r._32 = (-a._11 * n.c4 + a._12 * n.c2 - a._14 * n.c0) * k;
    r._33 = (a._41 * n.s4 - a._42 * n.s2 + a._44 * n.s0) * k;
    r._34 = (-a._31 * n.s4 + a._32 * n.s2 - a._34 * n.s0) * k;
    r._41 = (-a._21 * n.c3 + a._22 * n.c1 - a._23 * n.c0) * k;
    r._42 = (a._11 * n.c3 - a._12 * n.c1 + a._13 * n.c0) * k;
    r._43 = (-a._41 * n.s3 + a._42 * n.s1 - a._43 * n.s0) * k;
    r._44 = (a._31 * n.s3 - a._32 * n.s1 + a._33 * n.s0) * k;
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) picks out the second row and
// becomes (0, 0, 1). The sign layout follows from row vectors and would be transposed for column
// vectors.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// The minus sign sits in the first row here, unlike the X and Z versions, because a positive angle
// turns +z towards +x.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Rodrigues' formula in row-vector form. The axis may have any nonzero length since it is
// normalized first. For the axis (0, 0, 1) the terms reduce to the matrix of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    *out = D3DXMATRIX(k * n.x * n.x + c, k * n.x * n.y + s * n.z, k * n.x * n.z - s * n.y, 0,
                      k * n.x * n.y - s * n.z, k * n.y * n.y + c, k * n.y * n.z + s * n.x, 0,
                      k * n.x * n.z + s * n.y, k * n.y * n.z - s * n.x, k * n.z * n.z + c, 0, 0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion and does not normalize it; another length would distort the matrix.
// For (0, 0, 0.7071, 0.7071) the first row is (0, 1, 0), the same as a rotation of 90 degrees
// about z.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0, 0, 0,
                      0, 1);
    return out;
}

// Roll about z acts first, then pitch about x, then yaw about y. Rotations do not commute, so
// D3DXQuaternionRotationYawPitchRoll has to keep the same order for the two to agree.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

namespace {

// The view matrix of the orthonormal axes x, y, z placed at eye.
D3DXMATRIX ViewFromAxes(const D3DXVECTOR3& x, const D3DXVECTOR3& y, const D3DXVECTOR3& z,
                        const D3DXVECTOR3& eye) {
    return D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -D3DXVec3Dot(&x, &eye),
                      -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&z, &eye), 1);
}

// Builds a right, up and depth axis from forward, which becomes +z in view space. The vector up
// need not be perpendicular to forward, but it must not be zero or parallel to it, or the cross
// product vanishes and no valid basis results.
D3DXMATRIX ViewLookingAlong(const D3DXVECTOR3& forward, const D3DXVECTOR3* eye, const D3DXVECTOR3* up) {
    D3DXVECTOR3 z, x, y;
    D3DXVec3Normalize(&z, &forward);
    D3DXVec3Cross(&x, up, &z);
    D3DXVec3Normalize(&x, &x);
    // z and x are already perpendicular unit vectors, so their cross product has unit length and
    // needs no normalizing.
    D3DXVec3Cross(&y, &z, &x);
    return ViewFromAxes(x, y, z, *eye);
}

} // namespace

// The camera looks along +z, so the depth axis runs from eye to at. The two points must differ.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    *out = ViewLookingAlong(*at - *eye, eye, up);
    return out;
}

// Here the depth axis points from the target back to the eye, so visible points have negative z in
// view space.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    *out = ViewLookingAlong(*eye - *at, eye, up);
    return out;
}

// Here fovY is the full vertical angle and aspect is width over height. The fourth column copies
// view z into w, and q maps depth zn to 0 and zf to 1. With zn = 1 and zf = 101, q is 1.01: z = 1
// gives 0, and z = 101 gives 101 / 101 = 1. zn and zf must differ.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float ys = 1.0f / std::tan(fovY * 0.5f), xs = ys / aspect, q = zf / (zf - zn);
    *out = D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// View z is negative in front of the camera, so w takes -z and q changes sign; depth still runs
// from 0 at zn to 1 at zf.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float ys = 1.0f / std::tan(fovY * 0.5f), xs = ys / aspect, q = zf / (zn - zf);
    *out = D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, -1, 0, 0, zn * q, 0);
    return out;
}

// Here w and h are the size of the view volume at the near plane, not an angle: a point at x = w /
// 2 and z = zn projects to x = 1.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    float q = zf / (zf - zn);
    *out = D3DXMATRIX(2.0f * zn / w, 0, 0, 0, 0, 2.0f * zn / h, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    float q = zf / (zn - zf);
    *out = D3DXMATRIX(2.0f * zn / w, 0, 0, 0, 0, 2.0f * zn / h, 0, 0, 0, 0, q, -1, 0, 0, zn * q, 0);
    return out;
}

// The third row shifts the centre in proportion to z, so the shift survives the later divide by w.
// With l = -1, r = 3 and zn = 1, at z = 1 the edges give 0.5 * 3 - 0.5 = 1 and 0.5 * -1 - 0.5 =
// -1.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                             float zf) {
    float q = zf / (zf - zn);
    *out = D3DXMATRIX(2.0f * zn / (r - l), 0, 0, 0, 0, 2.0f * zn / (t - b), 0, 0, (l + r) / (l - r),
                      (t + b) / (b - t), q, 1, 0, 0, -zn * q, 0);
    return out;
}

// w stays 1, so size does not shrink with distance and depth is linear: zn maps to 0 and zf to 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out =
        D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out =
        D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// The centring terms sit in the fourth row, not the third as in the perspective version, because
// there is no divide by depth. With l = 0, r = 800, t = 0 and b = 600, the corner (0, 0) maps to
// (-1, 1) and (800, 600) to (1, -1).
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                       float zf) {
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zn - zf), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// The formula holds only for a unit normal, hence the normalization first. For the plane (0, 1, 0,
// -3) a point at y = 5 becomes -5 + 6 = 1, its mirror image across y = 3. Reflection reverses
// triangle winding.
D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane) {
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    float a = p.a, b = p.b, c = p.c, d = p.d;
    *out = D3DXMATRIX(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0, -2.0f * a * b,
                      1.0f - 2.0f * b * b, -2.0f * b * c, 0, -2.0f * a * c, -2.0f * b * c,
                      1.0f - 2.0f * c * c, 0, -2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1);
    return out;
}

// Splits a matrix built as scale, then rotation, then translation. The three outputs must be
// non-null and are written only on success. Shear is not recovered.
bool D3DXMatrixDecompose(D3DXVECTOR3* outScale, D3DXQUATERNION* outRotation, D3DXVECTOR3* outTranslation,
                         const D3DXMATRIX* m) {
    D3DXVECTOR3 rows[3] = {{m->_11, m->_12, m->_13}, {m->_21, m->_22, m->_23}, {m->_31, m->_32, m->_33}};
    D3DXVECTOR3 scale(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
    // A zero row has no direction to divide out, so the rotation cannot be determined.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return false;
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &rows[0], &rows[1]);
    // A negative triple product means the rows form a reflection, which no quaternion can express.
    // Giving the sign to z makes the rest a proper rotation, even if another axis was mirrored:
    // diagonal -2, 3, 4 yields scale (2, 3, -4) and a half turn about y.
    if (D3DXVec3Dot(&cross, &rows[2]) < 0.0f) scale.z = -scale.z; // mirrored basis
    D3DXMATRIX r;
    D3DXMatrixIdentity(&r);
    for (int i = 0; i < 3; ++i) {
        // Indexing from scale.x relies on x, y and z lying next to each other. The negative z
        // scale also flips the third row.
        float k = 1.0f / (&scale.x)[i];
        r.m[i][0] = rows[i].x * k, r.m[i][1] = rows[i].y * k, r.m[i][2] = rows[i].z * k;
    }
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &r);
    *outRotation = q;
    *outTranslation = D3DXVECTOR3(m->_41, m->_42, m->_43);
    *outScale = scale;
    return true;
}

// Quaternions -----------------------------------------------------------------------------------

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

bool D3DXQuaternionIsIdentity(const D3DXQUATERNION* q) {
    return *q == D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) {
    return std::sqrt(D3DXQuaternionLengthSq(q));
}
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) {
    return D3DXQuaternionDot(q, q);
}
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                       const D3DXQUATERNION* b) {
    *out = *a * *b;
    return out;
}

// The conjugate divided by the squared length, which for a unit quaternion is simply the
// conjugate. A zero quaternion has no inverse and yields zero.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float n = D3DXQuaternionLengthSq(q);
    D3DXQUATERNION c;
    D3DXQuaternionConjugate(&c, q);
    *out = n == 0.0f ? D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f) : c / n;
    return out;
}

// A zero quaternion stays zero and does not turn into the identity.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float len = D3DXQuaternionLength(q);
    *out = len == 0.0f ? D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f)
                       : D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    return out;
}

// Half the angle is used because a quaternion acts twice in a rotation: 90 degrees about z gives
// (0, 0, 0.7071, 0.7071). The axis may have any nonzero length.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    float s = std::sin(angle * 0.5f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

// The expanded product of three half-angle quaternions, with roll applied first, then pitch, then
// yaw. With yaw alone it reduces to (0, sy, 0, cy).
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
    return out;
}

// Expects a pure rotation in the upper 3 x 3 part, so scale has to be removed first, as
// D3DXMatrixDecompose does. Each branch computes one component from a square root and divides by
// s, four times that component; the choice of branch keeps s well away from zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    const D3DXMATRIX& a = *m;
    float trace = a._11 + a._22 + a._33;
    D3DXQUATERNION q;
    // For a rotation the trace is 4 * w * w - 1, so this branch runs when the size of w exceeds
    // 0.5. The identity has trace 3, giving s = 4 and w = 1.
    if (trace > 0.0f) {
        float s = 2.0f * std::sqrt(trace + 1.0f);
        q = D3DXQUATERNION((a._23 - a._32) / s, (a._31 - a._13) / s, (a._12 - a._21) / s, 0.25f * s);
    } else if (a._11 >= a._22 && a._11 >= a._33) {
        float s = 2.0f * std::sqrt(1.0f + a._11 - a._22 - a._33);
        q = D3DXQUATERNION(0.25f * s, (a._12 + a._21) / s, (a._13 + a._31) / s, (a._23 - a._32) / s);
    } else if (a._22 >= a._33) {
        // A half turn about y has diagonal -1, 1, -1 and trace -1, so it arrives here: s = 2 *
        // sqrt(4) = 4 and the result is (0, 1, 0, 0).
        float s = 2.0f * std::sqrt(1.0f + a._22 - a._11 - a._33);
        q = D3DXQUATERNION((a._12 + a._21) / s, 0.25f * s, (a._23 + a._32) / s, (a._31 - a._13) / s);
    } else {
        float s = 2.0f * std::sqrt(1.0f + a._33 - a._11 - a._22);
        q = D3DXQUATERNION((a._13 + a._31) / s, (a._23 + a._32) / s, 0.25f * s, (a._12 - a._21) / s);
    }
    *out = q;
    return out;
}

// Either output may be null. The axis is the raw vector part, whose length for a unit quaternion
// is the sine of half the angle, so it is not normalized. The angle lies between 0 and two pi.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
    float w = q->w;
    if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
    if (angle) *angle = 2.0f * SafeAcos(w);
}

// Interpolates along the arc between two unit quaternions; t is not clamped. For quaternions at
// right angles, t = 0.5 gives both a weight of 0.7071.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t) {
    float cosine = D3DXQuaternionDot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative cosine means b's opposite is nearer. Flipping
    // it takes the shorter way round, and at t = 1 the result is then -b.
    if (cosine < 0.0f) cosine = -cosine, sign = -1.0f;
    float wa = 1.0f - t, wb = t;
    // For nearly equal inputs theta and its sine approach zero, so the linear weights set above
    // are kept. The cosine is non-negative by now, so theta never exceeds a quarter turn and the
    // sine is small only in that case.
    if (1.0f - cosine > 1e-6f) { // far enough apart for the sine weights to be well conditioned
        float theta = SafeAcos(cosine), s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wb *= sign;
    *out = D3DXQUATERNION(wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z,
                          wa * a->w + wb * b->w);
    return out;
}

// Planes ----------------------------------------------------------------------------------------

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}
// Takes the w of v as 1. With a unit normal this is the signed distance from the plane, positive
// on the side the normal points to.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}
// Takes w as 0, so d drops out; a result of 0 means the direction runs parallel to the plane.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

D3DXPLANE* D3DXPlaneScale(D3DXPLANE* out, const D3DXPLANE* p, float s) {
    *out = *p * s;
    return out;
}

// Chooses d so that the point satisfies the plane equation: point (0, 3, 0) with normal (0, 1, 0)
// gives (0, 1, 0, -3). The normal is stored at the length given.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The order of the points decides which way the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0)
// gives +z. Points on one line have no normal, and the plane comes out as zeros.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
    D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1, n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, p1, &n);
}

// Only the normal sets the length, but d is divided by it too, or the plane would move: (0, 2, 0,
// -6) becomes (0, 1, 0, -3).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = len == 0.0f ? D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f)
                       : D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len);
    return out;
}

// Works on the infinite line through p1 and p2, so the hit may lie outside the segment. The plane
// need not be normalized, since its length cancels in t. For y = 3 and a line from y = 5 to y = 4,
// along is -1, t is -2 and the hit is at y = 3.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* p1,
                                    const D3DXVECTOR3* p2) {
    D3DXVECTOR3 dir = *p2 - *p1;
    float along = D3DXPlaneDotNormal(p, &dir);
    // Covers a line parallel to the plane, including one lying in it, and coinciding points; out
    // is not written.
    if (along == 0.0f) return nullptr;
    float t = D3DXPlaneDotCoord(p, p1) / along;
    *out = *p1 - dir * t;
    return out;
}

// Multiplies the coefficients as a row vector. For the plane to follow points moved by some
// matrix, m must be the inverse transpose of that matrix. The result is not renormalized.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
    D3DXVECTOR4 v(p->a, p->b, p->c, p->d);
    D3DXVec4Transform(&v, &v, m);
    *out = D3DXPLANE(v.x, v.y, v.z, v.w);
    return out;
}

// Misc ------------------------------------------------------------------------------------------

float D3DXFresnelTerm(float cosTheta, float refractionIndex) {
    float c = cosTheta;
    float g = std::sqrt(refractionIndex * refractionIndex + c * c - 1.0f);
    float a = g + c, d = g - c;
    float num = c * a - 1.0f, den = c * d + 1.0f;
    return 0.5f * (d * d) / (a * a) * (1.0f + (num * num) / (den * den));
}
