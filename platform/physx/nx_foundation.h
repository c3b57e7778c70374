// Value types of the PhysX-shaped layer: scalars, vectors, quaternions, 3x3 and 3x4 matrices, bounds,
// rays, the 128-bit groups mask, a small array, the byte stream the cooker writes and the user
// callbacks the SDK takes. Quaternions store x, y, z, w in that order (the engine copies them word
// for word); matrices are row-major and act on column vectors; angles passed in degrees where
// PhysX takes degrees (NxQuat::fromAngleAxis).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Supplies the maths and plumbing types the rest of the layer builds on. The value types start in
// a usable state (zero vector, identity rotation, empty bounds), and their operators return new
// values, so results can be chained or assigned back over an operand. Rotations move between
// quaternion and matrix form, and a rigid transform pairs a matrix with a translation. Binary data
// goes out through the stream interface into a growing buffer, whose pointer and size can then
// back a read buffer that must be read in the same order and widths. The allocator and error
// callbacks are interfaces the application implements.
typedef float NxReal;
typedef float NxF32;
typedef double NxF64;
typedef uint8_t NxU8;
typedef uint16_t NxU16;
typedef uint32_t NxU32;
typedef uint64_t NxU64;
typedef int8_t NxI8;
typedef int16_t NxI16;
typedef int32_t NxI32;

// The largest finite float, not infinity, so bounds filled with it still pass isFinite(). Its
// negation is the lowest finite float.
constexpr NxReal NX_MAX_REAL = 3.402823466e+38f;
constexpr NxReal NX_MAX_F32 = NX_MAX_REAL;
// Doubles as the default size of MemoryReadBuffer, where it stands for "no known end".
constexpr NxU32 NX_MAX_U32 = 0xffffffffu;
constexpr NxReal NxPi = 3.141592653589793f;

class NxVec3 {
  public:
    // Keep these three adjacent and in this order: get() and operator[] reach y and z by stepping
    // on from &x.
    NxReal x = 0, y = 0, z = 0;

    NxVec3() = default;
    // Sets the three components to the same value. It is explicit so that a bare number never
    // turns into a vector unnoticed.
    explicit NxVec3(NxReal a) : x(a), y(a), z(a) {}
    NxVec3(NxReal a, NxReal b, NxReal c) : x(a), y(b), z(c) {}
    // Reads exactly three floats from v, which must not be null.
    explicit NxVec3(const NxReal* v) : x(v[0]), y(v[1]), z(v[2]) {}

    // The index must be 0, 1 or 2; it is not checked.
    NxReal& operator[](int i) { return (&x)[i]; }
    NxReal operator[](int i) const { return (&x)[i]; }
    const NxReal* get() const { return &x; }
    void set(NxReal a, NxReal b, NxReal c) { x = a, y = b, z = c; }
    void set(const NxVec3& v) { *this = v; }
    void zero() { x = y = z = 0; }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator+(const NxVec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    NxVec3 operator-(const NxVec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    NxVec3 operator*(NxReal f) const { return {x * f, y * f, z * f}; }
    // Division by zero is not trapped: a non-zero component becomes infinite and a zero one NaN,
    // which isFinite() can detect afterwards.
    NxVec3 operator/(NxReal f) const { return {x / f, y / f, z / f}; }
    NxVec3& operator+=(const NxVec3& v) { return x += v.x, y += v.y, z += v.z, *this; }
    NxVec3& operator-=(const NxVec3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
    NxVec3& operator*=(NxReal f) { return x *= f, y *= f, z *= f, *this; }
    NxVec3& operator/=(NxReal f) { return x /= f, y /= f, z /= f, *this; }
    // Exact comparison with no tolerance. 0 equals -0, and a vector holding a NaN is not equal
    // even to itself.
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const NxVec3& v) const { return !(*this == v); }
    // Cross product, as PhysX spells it.
    NxVec3 operator^(const NxVec3& v) const { return cross(v); }
    // Dot product, as PhysX spells it.
    NxReal operator|(const NxVec3& v) const { return dot(v); }

    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: (1,0,0) cross (0,1,0) gives (0,0,1). Swapping the operands flips the sign.
    NxVec3 cross(const NxVec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    // The product is complete before it is assigned, so a or b may be this vector.
    void cross(const NxVec3& a, const NxVec3& b) { *this = a.cross(b); }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal magnitudeSquared() const { return x * x + y * y + z * z; }
    NxReal distance(const NxVec3& v) const { return (*this - v).magnitude(); }
    // Skips the square root, so compare it with a squared radius: a range of 5 is tested against
    // 25.
    NxReal distanceSquared(const NxVec3& v) const { return (*this - v).magnitudeSquared(); }
    // Normalises in place and returns the previous length; a zero vector stays zero.
    NxReal normalize() {
        NxReal m = magnitude();
        // The test keeps a zero vector from being divided by zero. It also fails for a NaN length,
        // which leaves the components as they were.
        if (m > 0) *this /= m;
        return m;
    }
    // Rescales while keeping the direction: (3,4,0) has length 5, so asking for 10 multiplies by 2
    // and gives (6,8,0). A zero vector has no direction and stays zero whatever length is asked
    // for.
    void setMagnitude(NxReal length) {
        NxReal m = magnitude();
        if (m > 0) *this *= length / m;
    }
    void multiply(NxReal s, const NxVec3& v) { *this = v * s; }
    // Component by component, as for applying a per-axis scale; neither a dot nor a cross product.
    void arrayMultiply(const NxVec3& a, const NxVec3& b) { set(a.x * b.x, a.y * b.y, a.z * b.z); }
    void add(const NxVec3& a, const NxVec3& b) { *this = a + b; }
    void subtract(const NxVec3& a, const NxVec3& b) { *this = a - b; }
    // Keeps the smaller of each component pair, so the result may mix both vectors: (1,5,0) with
    // (2,3,0) becomes (1,3,0). fmin and fmax return the other operand when one is NaN, so a NaN in
    // v changes nothing.
    void min(const NxVec3& v) { x = std::fmin(x, v.x), y = std::fmin(y, v.y), z = std::fmin(z, v.z); }
    void max(const NxVec3& v) { x = std::fmax(x, v.x), y = std::fmax(y, v.y), z = std::fmax(z, v.z); }
};

inline NxVec3 operator*(NxReal f, const NxVec3& v) {
    return v * f;
}

class NxQuat {
  public:
    // Starts as the identity rotation; with w at 0 as well it would be no rotation at all.
    NxReal x = 0, y = 0, z = 0, w = 1;

    NxQuat() = default;
    NxQuat(NxReal qx, NxReal qy, NxReal qz, NxReal qw) : x(qx), y(qy), z(qz), w(qw) {}
    // Angle in degrees, as PhysX takes it.
    NxQuat(NxReal angleDegrees, const NxVec3& axis) { fromAngleAxis(angleDegrees, axis); }

    void id() { x = y = z = 0, w = 1; }
    void setXYZW(NxReal qx, NxReal qy, NxReal qz, NxReal qw) { x = qx, y = qy, z = qz, w = qw; }
    // Same result as setXYZW but with w first in the argument list. Mixing the two up compiles
    // without a warning, since the parameters are all floats.
    void setWXYZ(NxReal qw, NxReal qx, NxReal qy, NxReal qz) { x = qx, y = qy, z = qz, w = qw; }
    void getXYZW(NxReal* d) const { d[0] = x, d[1] = y, d[2] = z, d[3] = w; }
    void fromAngleAxis(NxReal angleDegrees, const NxVec3& axis);
    // Takes radians and expects an axis already of unit length, unlike fromAngleAxis: a quarter
    // turn is about 1.5708 here and 90 there.
    void fromAngleAxisFast(NxReal angleRadians, const NxVec3& unitAxis);
    void getAngleAxis(NxReal& angleDegrees, NxVec3& axis) const;
    NxReal magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal normalize();
    void conjugate() { x = -x, y = -y, z = -z; }
    // The conjugate equals the inverse only at unit length, so normalise first if the quaternion
    // may have drifted.
    void invert() { conjugate(); }
    NxReal dot(const NxQuat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    NxQuat operator*(const NxQuat& q) const;
    void multiply(const NxQuat& a, const NxQuat& b) { *this = a * b; }
    // Rotates v by this (unit) quaternion.
    NxVec3 rot(const NxVec3& v) const;
    void rotate(NxVec3& v) const { v = rot(v); }
    void inverseRotate(NxVec3& v) const;
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
};

// Row-major 3x3 matrix acting on column vectors.
class NxMat33 {
  public:
    // The identity by default; id() and isIdentity() rely on this initialiser, so changing it
    // changes them too.
    NxReal m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    NxMat33() = default;
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }
    NxMat33(const NxVec3& row0, const NxVec3& row1, const NxVec3& row2) {
        setRow(0, row0), setRow(1, row1), setRow(2, row2);
    }

    void id() { *this = NxMat33(); }
    void zero() { std::memset(m, 0, sizeof m); }
    void diagonal(const NxVec3& d) {
        // Clears first because only the three diagonal entries are written below.
        zero();
        m[0][0] = d.x, m[1][1] = d.y, m[2][2] = d.z;
    }
    bool isIdentity() const { return *this == NxMat33(); }
    // Compares bytes, not values, so 0 and -0 count as different and there is no tolerance. A
    // rotation that is merely close to the identity fails isIdentity().
    bool operator==(const NxMat33& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }
    NxVec3 getRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    NxVec3 getColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void setRow(int r, const NxVec3& v) { m[r][0] = v.x, m[r][1] = v.y, m[r][2] = v.z; }
    void setColumn(int c, const NxVec3& v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }
    NxReal operator()(int r, int c) const { return m[r][c]; }
    NxReal& operator()(int r, int c) { return m[r][c]; }
    // Expects nine floats, row after row. Data stored by columns has to go through setColumnMajor,
    // or the matrix arrives transposed, which for a rotation means turning the other way.
    void setRowMajor(const NxReal* d) { std::memcpy(m, d, sizeof m); }
    void getRowMajor(NxReal* d) const { std::memcpy(d, m, sizeof m); }
    void setColumnMajor(const NxReal* d);
    void getColumnMajor(NxReal* d) const;
    void fromQuat(const NxQuat& q);
    void toQuat(NxQuat& q) const;
    NxVec3 operator*(const NxVec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    NxMat33 operator*(const NxMat33& b) const;
    NxMat33 operator+(const NxMat33& b) const;
    NxMat33 operator*(NxReal s) const;
    // The product is a temporary before dst is written, so src and dst may be the same vector.
    void multiply(const NxVec3& src, NxVec3& dst) const { dst = *this * src; }
    // dst = transpose(this) * src.
    void multiplyByTranspose(const NxVec3& src, NxVec3& dst) const {
        // Undoes a pure rotation without computing an inverse. With rows (0,-1,0), (1,0,0),
        // (0,0,1), the matrix takes (1,0,0) to (0,1,0), and this takes (0,1,0) back to (1,0,0).
        // The three sums are evaluated before set() runs, so dst may be src.
        dst.set(m[0][0] * src.x + m[1][0] * src.y + m[2][0] * src.z,
                m[0][1] * src.x + m[1][1] * src.y + m[2][1] * src.z,
                m[0][2] * src.x + m[1][2] * src.y + m[2][2] * src.z);
    }
    void multiply(const NxMat33& a, const NxMat33& b) { *this = a * b; }
    NxMat33 getTransposed() const;
    // Works from a separate transposed copy, so no entry is overwritten before it has been read.
    void setTransposed() { *this = getTransposed(); }
    NxReal determinant() const;
    // False (and this left unchanged) for a singular matrix.
    bool getInverse(NxMat33& dst) const;
    void rotX(NxReal radians);
    void rotY(NxReal radians);
    void rotZ(NxReal radians);
};

// Rigid transform: rotation M, then translation t.
class NxMat34 {
  public:
    NxMat33 M;
    NxVec3 t;

    NxMat34() = default;
    explicit NxMat34(bool identity) {
        // The members already default to the identity, so only false needs work: it gives an
        // all-zero transform.
        if (!identity) zero();
    }
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}

    void id() { M.id(), t.zero(); }
    void zero() { M.zero(), t.zero(); }
    bool isIdentity() const { return M.isIdentity() && t.isZero(); }
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    // Applies b first, then this: M * (b.M * v + b.t) + t. That is why b.t is rotated by M before
    // t is added, and why the order of the factors matters.
    NxMat34 operator*(const NxMat34& b) const { return {M * b.M, M * b.t + t}; }
    void multiply(const NxVec3& src, NxVec3& dst) const { dst = *this * src; }
    void multiply(const NxMat34& a, const NxMat34& b) { *this = a * b; }
    // dst = inverse(this) * src for a rigid transform.
    void multiplyByInverseRT(const NxVec3& src, NxVec3& dst) const { M.multiplyByTranspose(src - t, dst); }
    bool getInverseRT(NxMat34& dst) const;
    bool getInverse(NxMat34& dst) const;
};

class NxBounds3 {
  public:
    // Starts inside out, so the first include() sets both corners to that point and combining with
    // an empty box changes nothing.
    NxVec3 min{NX_MAX_REAL}, max{-NX_MAX_REAL};

    void setEmpty() { min = NxVec3(NX_MAX_REAL), max = NxVec3(-NX_MAX_REAL); }
    void setInfinite() { min = NxVec3(-NX_MAX_REAL), max = NxVec3(NX_MAX_REAL); }
    // One inverted axis is enough. A box of zero thickness, such as one holding a single point, is
    // not empty.
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void set(const NxVec3& lo, const NxVec3& hi) { min = lo, max = hi; }
    // e holds half sizes: centre 0 and extent 2 span -2 to 2. A negative extent yields an empty
    // box.
    void setCenterExtents(const NxVec3& c, const NxVec3& e) { min = c - e, max = c + e; }
    void include(const NxVec3& v) { min.min(v), max.max(v); }
    void combine(const NxBounds3& b) { min.min(b.min), max.max(b.max); }
    bool intersects(const NxBounds3& b) const {
        // Looks for an axis that separates the boxes. The comparisons are strict, so boxes that
        // only touch, one ending at 1 and the other starting at 1, count as intersecting.
        return !(b.min.x > max.x || min.x > b.max.x || b.min.y > max.y || min.y > b.max.y ||
                 b.min.z > max.z || min.z > b.max.z);
    }
    bool contain(const NxVec3& v) const {
        // Points on the faces count as inside; a point with a NaN component never does.
        return v.x >= min.x && v.x <= max.x && v.y >= min.y && v.y <= max.y && v.z >= min.z && v.z <= max.z;
    }
    void getCenter(NxVec3& c) const { c = (min + max) * 0.5f; }
    // Half sizes, the counterpart of setCenterExtents(). Only meaningful for a box with ordinary
    // corners: for the setInfinite() box the subtraction overflows to infinity.
    void getExtents(NxVec3& e) const { e = (max - min) * 0.5f; }
    void getDimensions(NxVec3& d) const { d = max - min; }
};

struct NxRay {
    NxVec3 orig;
    NxVec3 dir; // unit length
    NxRay() = default;
    // Stores d as given, without normalising, so the caller has to pass a unit vector.
    NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

struct NxSegment {
    NxVec3 p0, p1;
};

struct NxCapsule {
    NxSegment segment;
    NxReal radius = 0;
};

struct NxSphere {
    NxVec3 center;
    NxReal radius = 0;
};

// The 128-bit groups mask of a shape; two shapes meet when the scene's filter formula says so.
struct NxGroupsMask {
    NxU32 bits0 = 0, bits1 = 0, bits2 = 0, bits3 = 0;
    bool operator==(const NxGroupsMask& o) const {
        return bits0 == o.bits0 && bits1 == o.bits1 && bits2 == o.bits2 && bits3 == o.bits3;
    }
};

// PhysX's growable array, as far as descriptors use it.
template <class T> class NxArray {
  public:
    void pushBack(const T& v) { v_.push_back(v); }
    // The array must not be empty; check isEmpty() first.
    void popBack() { v_.pop_back(); }
    void clear() { v_.clear(); }
    void reserve(NxU32 n) { v_.reserve(n); }
    void resize(NxU32 n) { v_.resize(n); }
    NxU32 size() const { return static_cast<NxU32>(v_.size()); }
    bool isEmpty() const { return v_.empty(); }
    // Unchecked, so i must be below size(). The reference, like the pointers from begin() and
    // end(), goes stale once a pushBack, reserve or resize moves the storage.
    T& operator[](NxU32 i) { return v_[i]; }
    const T& operator[](NxU32 i) const { return v_[i]; }
    T* begin() { return v_.data(); }
    T* end() { return v_.data() + v_.size(); }
    const T* begin() const { return v_.data(); }
    const T* end() const { return v_.data() + v_.size(); }

  private:
    std::vector<T> v_;
};

// Byte stream the cooker writes and the SDK reads meshes from.
class NxStream {
  public:
    virtual ~NxStream() = default;
    // Reads are const although they advance the stream, so an implementation needs a mutable
    // position.
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual NxF32 readFloat() const = 0;
    virtual NxF64 readDouble() const = 0;
    virtual void readBuffer(void* buffer, NxU32 size) const = 0;
    virtual NxStream& storeByte(NxU8 b) = 0;
    virtual NxStream& storeWord(NxU16 w) = 0;
    virtual NxStream& storeDword(NxU32 d) = 0;
    virtual NxStream& storeFloat(NxF32 f) = 0;
    virtual NxStream& storeDouble(NxF64 f) = 0;
    virtual NxStream& storeBuffer(const void* buffer, NxU32 size) = 0;
    // True once a read ran past the end of a bounded stream.
    virtual bool failed() const { return false; }
    // The bytes a bounded stream still holds; an unbounded one answers the most there can be.
    virtual NxU64 remaining() const { return ~NxU64(0); }
};

// Growable in-memory output: the cooker's target.
class MemoryWriteBuffer : public NxStream {
  public:
    MemoryWriteBuffer() = default;
    // The vector keeps its capacity, so maxSize stays the same and later writes reuse the memory.
    void clear() { bytes_.clear(), sync(); }

    // This buffer is write-only: reads give zeros and do not touch the stored bytes.
    NxU8 readByte() const override { return 0; }
    NxU16 readWord() const override { return 0; }
    NxU32 readDword() const override { return 0; }
    NxF32 readFloat() const override { return 0; }
    NxF64 readDouble() const override { return 0; }
    void readBuffer(void* buffer, NxU32 size) const override { std::memset(buffer, 0, size); }
    NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, 1); }
    // Values go out in the machine's own byte order and without padding, which is what
    // MemoryReadBuffer expects back.
    NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, 2); }
    NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, 4); }
    NxStream& storeFloat(NxF32 f) override { return storeBuffer(&f, 4); }
    NxStream& storeDouble(NxF64 f) override { return storeBuffer(&f, 8); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override {
        const NxU8* p = static_cast<const NxU8*>(buffer);
        // Growing may move the storage, so a data pointer fetched before a store may be stale
        // after it. buffer must not point into this object's own bytes.
        bytes_.insert(bytes_.end(), p, p + size);
        sync();
        return *this;
    }

    // These three mirror bytes_ for direct access and are refreshed after each store and clear.
    // Writing to them does not resize the buffer, and the memory behind data belongs to this
    // object.
    NxU32 currentSize = 0;
    NxU32 maxSize = 0;
    NxU8* data = nullptr;

  private:
    void sync() {
        currentSize = static_cast<NxU32>(bytes_.size());
        maxSize = static_cast<NxU32>(bytes_.capacity());
        data = bytes_.data();
    }
    std::vector<NxU8> bytes_;
};

// Input over caller memory. With a size, reads past the end yield zeros and set failed().
class MemoryReadBuffer : public NxStream {
  public:
    // Keeps the pointer and copies nothing, so the caller's memory must outlive this object.
    // Without a size the real end is unknown and reads are not stopped there.
    explicit MemoryReadBuffer(const NxU8* data, NxU32 size = NX_MAX_U32) : buffer_(data), size_(size) {}

    NxU8 readByte() const override { return read<NxU8>(); }
    NxU16 readWord() const override { return read<NxU16>(); }
    NxU32 readDword() const override { return read<NxU32>(); }
    NxF32 readFloat() const override { return read<NxF32>(); }
    NxF64 readDouble() const override { return read<NxF64>(); }
    void readBuffer(void* dest, NxU32 size) const override {
        // Comparing with what is left, rather than adding size to pos_, avoids wrap-around: 4 +
        // 0xfffffffe would come to 2 and pass. pos_ never exceeds size_, so the subtraction cannot
        // wrap either.
        if (!buffer_ || size > size_ - pos_) {
            std::memset(dest, 0, size);
            failed_ = true;
            // Jumps to the end so that later reads fail too instead of resuming in mid-value. With
            // 6 bytes and pos_ at 4, readDword() wants 4 but only 2 are left: it returns 0 and
            // uses up both.
            pos_ = size_;
            return;
        }
        std::memcpy(dest, buffer_ + pos_, size);
        pos_ += size;
    }
    NxStream& storeByte(NxU8) override { return *this; }
    NxStream& storeWord(NxU16) override { return *this; }
    NxStream& storeDword(NxU32) override { return *this; }
    NxStream& storeFloat(NxF32) override { return *this; }
    NxStream& storeDouble(NxF64) override { return *this; }
    NxStream& storeBuffer(const void*, NxU32) override { return *this; }
    // Stays set once a read has failed, so a caller can read a whole block and check once at the
    // end.
    bool failed() const override { return failed_; }
    NxU64 remaining() const override { return buffer_ ? size_ - pos_ : 0; }

  private:
    template <class T> T read() const {
        // Copying into a local means the source needs no particular alignment.
        T v{};
        readBuffer(&v, sizeof v);
        return v;
    }
    const NxU8* buffer_;
    NxU32 size_;
    mutable NxU32 pos_ = 0;
    mutable bool failed_ = false;
};

enum NxMemoryType { NX_MEMORY_PERSISTENT, NX_MEMORY_TEMP };

// Allocator the application hands to the SDK and the controller manager. Bullet allocates through
// its own allocator; the layer keeps this object and passes it on.
class NxUserAllocator {
  public:
    virtual ~NxUserAllocator() = default;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className,
                              NxMemoryType type) {
        (void)className, (void)type;
        // Drops the class name and type and calls the shorter virtual overload, so an application
        // need only override that one. malloc(size, type) below does the same.
        return mallocDEBUG(size, fileName, line);
    }
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, NxMemoryType type) {
        (void)type;
        return malloc(size);
    }
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void checkDEBUG() {}
};

// The values are explicit and have gaps, so give a new code its own number rather than relying on
// its position.
enum NxErrorCode {
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3,
    NXE_INTERNAL_ERROR = 4,
    NXE_ASSERTION = 107,
    NXE_DB_INFO = 205,
    NXE_DB_WARNING = 206,
    NXE_DB_PRINT = 208,
};

enum NxAssertResponse { NX_AR_CONTINUE, NX_AR_IGNORE, NX_AR_BREAKPOINT };

// Where the layer reports misuse (invalid descriptors, released objects) when the application gave one.
class NxUserOutputStream {
  public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    // Unlike reportError, this hands a decision back through the returned response.
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};
