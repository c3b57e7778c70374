// The D3DX value types, with D3DX's layouts: the engine interface passes them by pointer.
// The operators follow D3DX's C++ types; every type stays trivially copyable.
#pragma once
#include <cstdint>
#include <type_traits>

// Defines small float vectors, a quaternion, a plane, a colour and a 4 x 4 matrix as plain records
// with inline arithmetic. Members lie in memory in declaration order, and the conversions to
// float* hand out the address of the first, so a value can be passed as a float array or indexed.
// Division multiplies by a single reciprocal throughout, and equality is exact. The defaulted
// constructors leave members unset unless the object is value-initialised, as in D3DXVECTOR2{}.
// The assertions at the end pin the sizes and the trivial copying that passing these types by
// pointer relies on.
struct D3DXVECTOR2 {
    float x, y;
    D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) {}
    // Reads two consecutive floats, so f must point to at least that many; null is not checked.
    // Being explicit, it keeps a bare pointer from silently turning into a vector inside an
    // expression.
    explicit D3DXVECTOR2(const float* f) : x(f[0]), y(f[1]) {}

    // The built-in subscript works through this pointer: v[0] is x and v[1] is y, with no range
    // check. It points into the object itself, so it must not outlive it.
    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) {
        x += v.x, y += v.y;
        return *this;
    }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) {
        x -= v.x, y -= v.y;
        return *this;
    }
    D3DXVECTOR2& operator*=(float s) {
        x *= s, y *= s;
        return *this;
    }
    D3DXVECTOR2& operator/=(float s) {
        // One division and two multiplications, so the last bit can differ from x / s. Zero is not
        // tested: with IEEE floats s = 0 makes r infinite, which turns a nonzero component into
        // infinity and a zero one into NaN.
        float r = 1.0f / s;
        x *= r, y *= r;
        return *this;
    }

    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return {-x, -y}; }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
    D3DXVECTOR2 operator*(float s) const { return {x * s, y * s}; }
    D3DXVECTOR2 operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r};
    }
    // A member operator needs the vector on the left, so 2.0f * v takes a friend.
    friend D3DXVECTOR2 operator*(float s, const D3DXVECTOR2& v) { return {s * v.x, s * v.y}; }

    // No tolerance: 0.0f equals -0.0f, and a vector holding a NaN is unequal even to itself.
    // Without this operator a == b would still compile through the float* conversions and compare
    // addresses.
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};

// Three packed floats with no fourth lane: an array has a stride of 12 bytes, and a 16-byte SIMD
// load of one element would read past its end.
struct D3DXVECTOR3 {
    float x, y, z;
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit D3DXVECTOR3(const float* f) : x(f[0]), y(f[1]), z(f[2]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    D3DXVECTOR3& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    D3DXVECTOR3& operator/=(float s) {
        float r = 1.0f / s;
        x *= r, y *= r, z *= r;
        return *this;
    }

    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float s) const { return {x * s, y * s, z * s}; }
    D3DXVECTOR3 operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r, z * r};
    }
    friend D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) { return {s * v.x, s * v.y, s * v.z}; }

    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
    float x, y, z, w;
    D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // With the row-vector matrices below, w scales the fourth row, which holds the translation: w
    // = 1 suits a point, which moves, and w = 0 a direction, which does not.
    constexpr D3DXVECTOR4(const D3DXVECTOR3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit D3DXVECTOR4(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& v) {
        x += v.x, y += v.y, z += v.z, w += v.w;
        return *this;
    }
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& v) {
        x -= v.x, y -= v.y, z -= v.z, w -= v.w;
        return *this;
    }
    D3DXVECTOR4& operator*=(float s) {
        x *= s, y *= s, z *= s, w *= s;
        return *this;
    }
    D3DXVECTOR4& operator/=(float s) {
        float r = 1.0f / s;
        x *= r, y *= r, z *= r, w *= r;
        return *this;
    }

    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return {-x, -y, -z, -w}; }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    D3DXVECTOR4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    D3DXVECTOR4 operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r, z * r, w * r};
    }
    friend D3DXVECTOR4 operator*(float s, const D3DXVECTOR4& v) {
        return {s * v.x, s * v.y, s * v.z, s * v.w};
    }

    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

// (x, y, z, w). q1 * q2 is the rotation q1 followed by q2, as D3DXQuaternionMultiply(q1, q2).
struct D3DXQUATERNION {
    // w is the scalar part and comes last, so the identity rotation is (0, 0, 0, 1). Neither a
    // default-constructed nor a zeroed value is the identity.
    float x, y, z, w;
    D3DXQUATERNION() = default;
    constexpr D3DXQUATERNION(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit D3DXQUATERNION(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    // Order matters. With s = 0.7071, a quarter turn about z, (0, 0, s, s), times one about x, (s,
    // 0, 0, s), gives (0.5, -0.5, 0.5, 0.5); swapping the operands gives (0.5, 0.5, 0.5, 0.5).
    D3DXQUATERNION operator*(const D3DXQUATERNION& b) const {
        // The Hamilton product b a: a is applied first.
        return {b.w * x + b.x * w + b.y * z - b.z * y, b.w * y - b.x * z + b.y * w + b.z * x,
                b.w * z + b.x * y - b.y * x + b.z * w, b.w * w - b.x * x - b.y * y - b.z * z};
    }
    // Appends q after the present rotation. The product is a complete temporary before the
    // assignment, so q *= q is well defined.
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& q) { return *this = *this * q; }

    // A plain component sum, as used in blending; it does not chain rotations, and the result is
    // not brought back to unit length.
    D3DXQUATERNION& operator+=(const D3DXQUATERNION& q) {
        x += q.x, y += q.y, z += q.z, w += q.w;
        return *this;
    }
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& q) {
        x -= q.x, y -= q.y, z -= q.z, w -= q.w;
        return *this;
    }
    D3DXQUATERNION& operator*=(float s) {
        x *= s, y *= s, z *= s, w *= s;
        return *this;
    }
    D3DXQUATERNION& operator/=(float s) {
        float r = 1.0f / s;
        x *= r, y *= r, z *= r, w *= r;
        return *this;
    }

    D3DXQUATERNION operator+() const { return *this; }
    // Negates w as well, so the result stands for the same rotation; the inverse of a unit
    // quaternion negates only x, y and z.
    D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
    D3DXQUATERNION operator+(const D3DXQUATERNION& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    D3DXQUATERNION operator-(const D3DXQUATERNION& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    D3DXQUATERNION operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    D3DXQUATERNION operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r, z * r, w * r};
    }
    friend D3DXQUATERNION operator*(float s, const D3DXQUATERNION& q) {
        return {s * q.x, s * q.y, s * q.z, s * q.w};
    }

    // Compares components, not rotations: q and -q turn a vector the same way but are unequal
    // here.
    bool operator==(const D3DXQUATERNION& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};

// a x + b y + c z + d = 0.
struct D3DXPLANE {
    // (a, b, c) is the normal and is not forced to unit length. The plane y = 2 is (0, 1, 0, -2).
    float a, b, c, d;
    D3DXPLANE() = default;
    constexpr D3DXPLANE(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    explicit D3DXPLANE(const float* f) : a(f[0]), b(f[1]), c(f[2]), d(f[3]) {}

    operator float*() { return &a; }
    operator const float*() const { return &a; }

    // Scales d along with the normal, so a nonzero s keeps the same set of points: (0, 1, 0, -2)
    // times 2 is (0, 2, 0, -4), still y = 2. The value of a x + b y + c z + d doubles, though, and
    // is a true distance only for a unit normal.
    D3DXPLANE& operator*=(float s) {
        a *= s, b *= s, c *= s, d *= s;
        return *this;
    }
    D3DXPLANE& operator/=(float s) {
        float r = 1.0f / s;
        a *= r, b *= r, c *= r, d *= r;
        return *this;
    }

    D3DXPLANE operator+() const { return *this; }
    // The same points with the normal reversed, so the positive and negative sides change places.
    D3DXPLANE operator-() const { return {-a, -b, -c, -d}; }
    D3DXPLANE operator*(float s) const { return {a * s, b * s, c * s, d * s}; }
    D3DXPLANE operator/(float s) const {
        float r = 1.0f / s;
        return {a * r, b * r, c * r, d * r};
    }
    friend D3DXPLANE operator*(float s, const D3DXPLANE& p) { return {s * p.a, s * p.b, s * p.c, s * p.d}; }

    // Compares coefficients, so two scalings of one plane, such as (0, 1, 0, -2) and (0, 2, 0,
    // -4), are unequal.
    bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
    bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};

// Memory order is r, g, b, a, unlike the packed form, which has alpha in its top byte; a packed
// value must go through the conversions and not a raw copy. Channels may leave [0, 1] during
// arithmetic and are limited only on packing.
struct D3DXCOLOR {
    float r, g, b, a;
    D3DXCOLOR() = default;
    constexpr D3DXCOLOR(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit D3DXCOLOR(const float* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}
    // From a packed 0xAARRGGBB value.
    explicit constexpr D3DXCOLOR(uint32_t argb)
        : r(((argb >> 16) & 0xFF) / 255.0f), g(((argb >> 8) & 0xFF) / 255.0f), b((argb & 0xFF) / 255.0f),
          a((argb >> 24) / 255.0f) {}
    // To 0xAARRGGBB, each channel saturated to [0, 1] and rounded.
    explicit operator uint32_t() const {
        // The limits are tested before the cast because converting a negative or too large float
        // to an unsigned integer is undefined. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 +
        // 0.5 = 128.
        auto byte = [](float v) -> uint32_t {
            return v >= 1.0f ? 255u : v <= 0.0f ? 0u : static_cast<uint32_t>(v * 255.0f + 0.5f);
        };
        // For r = 1, g = 0.5, b = 0, a = 1 this gives 0xFFFF8000.
        return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }

    operator float*() { return &r; }
    operator const float*() const { return &r; }

    // Alpha is added like the other channels and nothing is clamped, so two opaque colours sum to
    // an alpha of 2.
    D3DXCOLOR& operator+=(const D3DXCOLOR& c) {
        r += c.r, g += c.g, b += c.b, a += c.a;
        return *this;
    }
    D3DXCOLOR& operator-=(const D3DXCOLOR& c) {
        r -= c.r, g -= c.g, b -= c.b, a -= c.a;
        return *this;
    }
    D3DXCOLOR& operator*=(float s) {
        r *= s, g *= s, b *= s, a *= s;
        return *this;
    }
    D3DXCOLOR& operator/=(float s) {
        // Named k because a local r would hide the red channel.
        float k = 1.0f / s;
        r *= k, g *= k, b *= k, a *= k;
        return *this;
    }

    D3DXCOLOR operator+() const { return *this; }
    D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
    D3DXCOLOR operator+(const D3DXCOLOR& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    D3DXCOLOR operator-(const D3DXCOLOR& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    D3DXCOLOR operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    D3DXCOLOR operator/(float s) const {
        float k = 1.0f / s;
        return {r * k, g * k, b * k, a * k};
    }
    friend D3DXCOLOR operator*(float s, const D3DXCOLOR& c) { return {s * c.r, s * c.g, s * c.b, s * c.a}; }

    bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

// Row-major, row vectors: a point p is transformed as p x M, translation in the fourth row.
struct D3DXMATRIX {
    // The named fields and m share the same 64 bytes: _23 is m[1][2], names counting from one and
    // indices from zero. The unnamed struct is a language extension that MSVC, GCC and Clang
    // accept.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    D3DXMATRIX() = default;
    // Initialises the named fields, which makes them the active union member; a constant
    // expression can therefore read _11 but not m[0][0].
    constexpr D3DXMATRIX(float a11, float a12, float a13, float a14, float a21, float a22, float a23,
                         float a24, float a31, float a32, float a33, float a34, float a41, float a42,
                         float a43, float a44)
        : _11(a11), _12(a12), _13(a13), _14(a14), _21(a21), _22(a22), _23(a23), _24(a24), _31(a31), _32(a32),
          _33(a33), _34(a34), _41(a41), _42(a42), _43(a43), _44(a44) {}
    // Sixteen floats in row order.
    explicit D3DXMATRIX(const float* f) {
        // i / 4 is the row and i % 4 the column, so f[6] lands in m[1][2].
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = f[i];
    }
    // Zero-based and unchecked: (3, 0) is _41, the x translation.
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }

    // Gives a flat view in row order, so a single subscript picks an element and not a row: M[13]
    // is _42.
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }

    // Element (r, c) is row r of this matrix times column c of b, so with row vectors A * B
    // applies A first. Scaling by 2 and then moving x by 3 takes x = 1 to 5; the other order gives
    // 8.
    D3DXMATRIX operator*(const D3DXMATRIX& b) const {
        D3DXMATRIX out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.m[r][c] =
                    m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c] + m[r][3] * b.m[3][c];
        return out;
    }
    // Appends b after the present transform. The product is finished in a temporary before it is
    // stored, so M *= M works.
    D3DXMATRIX& operator*=(const D3DXMATRIX& b) { return *this = *this * b; }

    D3DXMATRIX& operator+=(const D3DXMATRIX& b) {
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] += b.m[i / 4][i % 4];
        return *this;
    }
    D3DXMATRIX& operator-=(const D3DXMATRIX& b) {
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] -= b.m[i / 4][i % 4];
        return *this;
    }
    // Scales all sixteen elements, _44 included, so this is not the same as multiplying by a
    // scaling matrix.
    D3DXMATRIX& operator*=(float s) {
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] *= s;
        return *this;
    }
    // Goes through the reciprocal, so s = 0 leaves infinities and NaNs as it does for the vectors.
    D3DXMATRIX& operator/=(float s) { return *this *= 1.0f / s; }

    D3DXMATRIX operator+() const { return *this; }
    D3DXMATRIX operator-() const { return *this * -1.0f; }
    D3DXMATRIX operator+(const D3DXMATRIX& b) const {
        D3DXMATRIX out = *this;
        return out += b;
    }
    D3DXMATRIX operator-(const D3DXMATRIX& b) const {
        D3DXMATRIX out = *this;
        return out -= b;
    }
    // Works on a copy through the compound operator, so the scalar rule lives in one place; the
    // sum, difference and quotient do the same.
    D3DXMATRIX operator*(float s) const {
        D3DXMATRIX out = *this;
        return out *= s;
    }
    D3DXMATRIX operator/(float s) const {
        D3DXMATRIX out = *this;
        return out /= s;
    }
    friend D3DXMATRIX operator*(float s, const D3DXMATRIX& b) { return b * s; }

    // Compares as floats and not as bytes, so 0.0f matches -0.0f and a matrix with a NaN never
    // equals itself.
    bool operator==(const D3DXMATRIX& b) const {
        for (int i = 0; i < 16; ++i)
            if (m[i / 4][i % 4] != b.m[i / 4][i % 4]) return false;
        return true;
    }
    bool operator!=(const D3DXMATRIX& b) const { return !(*this == b); }
};

// A new member, a virtual function or stricter alignment would change a size and break the layout
// shared with the engine; these stop the build instead.
static_assert(sizeof(D3DXVECTOR2) == 8 && sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXVECTOR4) == 16);
static_assert(sizeof(D3DXQUATERNION) == 16 && sizeof(D3DXPLANE) == 16 && sizeof(D3DXCOLOR) == 16);
static_assert(sizeof(D3DXMATRIX) == 64);
// User-written copy operations or a destructor would fail here. Trivial copying is what allows a
// value to be moved as raw bytes.
static_assert(std::is_trivially_copyable_v<D3DXVECTOR2> && std::is_trivially_copyable_v<D3DXVECTOR3> &&
              std::is_trivially_copyable_v<D3DXVECTOR4> && std::is_trivially_copyable_v<D3DXQUATERNION> &&
              std::is_trivially_copyable_v<D3DXPLANE> && std::is_trivially_copyable_v<D3DXCOLOR> &&
              std::is_trivially_copyable_v<D3DXMATRIX>);
