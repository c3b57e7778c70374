// Collision sphere, orbital point and line force and avoid sphere groups: four tables of one record
// kind, each holding its elements group-local in the layout the particle compute stage reads.
#include "core/object_table.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "particles/particle_records.h"

#include <cstring>

// Stores four kinds of particle group as raw element bytes inside one common record type, and
// offers the exported calls to create, place, edit and destroy them. A kind number selects both
// the table and the element stride, so the shared helpers work on bytes while thin exports supply
// the kind and element type. Elements stay in group space; moving a group changes only its
// location and orientation, and world values are worked out when asked for. Each table must be
// allocated before its create call can succeed.
ke2::ObjectTable<ParticleGroupRecord> gParticleCSGTable("Max Particle CSG Created!"),
    gParticleFOPGTable("Max Particle FOPG Created!"), gParticleFOLGTable("Max Particle FOLG Created!"),
    gParticleAASGTable("Max Particle AASG Created!");

namespace {

// GroupCreate uses the result without a null test, so it must be given one of the four listed
// kinds. ParticleGroupGet does test it and accepts other numbers.
ke2::ObjectTable<ParticleGroupRecord>* TableOf(int kind) {
    switch (kind) {
    case kCSG:
        return &gParticleCSGTable;
    case kFOPG:
        return &gParticleFOPGTable;
    case kFOLG:
        return &gParticleFOLGTable;
    case kAASG:
        return &gParticleAASGTable;
    default:
        return nullptr;
    }
}

// The handle is not an address: its pointer value is the slot number, so it must never be
// dereferenced.
ParticleGroupRecord* Live(int kind, void* handle) {
    return ParticleGroupGet(kind, static_cast<int>(reinterpret_cast<intptr_t>(handle)));
}

// Byte `at` of the element at a clamped index of a live group (null without one).
uint8_t* ElementBytes(int kind, void* handle, int index, size_t at) {
    ParticleGroupRecord* g = Live(kind, handle);
    if (!g || g->elementCount <= 0) return nullptr;
    // Out-of-range indices are pulled to the nearest element instead of failing: with four
    // elements, -3 addresses element 0 and 9 addresses element 3.
    if (index < 0) index = 0;
    if (index >= g->elementCount) index = g->elementCount - 1;
    // The stride comes from kGroupElementSize, while GroupCreate lays elements out by
    // sizeof(Element); the two must agree for each kind. With a stride of 32, index 2 and offset
    // 12 reach byte 76.
    return g->elements.data() + size_t(index) * kGroupElementSize[kind] + at;
}
// Every layout starts with its point.
D3DXVECTOR3* ElementPoint(int kind, void* handle, int index) {
    // Works for all kinds only while the point sits at offset 0, so a new layout must keep it
    // first.
    return reinterpret_cast<D3DXVECTOR3*>(ElementBytes(kind, handle, index, 0));
}

// Nothing ties Element to the kind, so the caller has to name the matching type. The pointer aims
// into the group's own storage and is good only until that storage is resized or freed.
template <class Element> Element* ElementAt(int kind, void* handle, int index) {
    return reinterpret_cast<Element*>(ElementBytes(kind, handle, index, 0));
}

// Copies the caller's array into a new group, with fill translating one Input into one Element.
// Returns the slot number, or 0 on failure, which is why slot 0 cannot stand for a group.
template <class Input, class Element, class Fill>
int GroupCreate(int kind, const Input* data, int count, const char* noDataMessage, Fill fill) {
    auto* table = TableOf(kind);
    if (!table->Allocated()) return 0;
    // The slot is asked for before the data is checked, so the missing-data message appears only
    // when a slot was available.
    const int slot = table->ReserveSlot();
    if (!slot) return 0;
    // A group needs at least one element: every sub-part call addresses one.
    if (!data || count <= 0) {
        ke2::ShowEngineMessage(noDataMessage);
        return 0;
    }
    ParticleGroupRecord& g = table->Slot(slot);
    // Zeroing the bytes gives a defined value to each field that fill leaves alone, such as the
    // gravity pair of an orbital line. Element constructors do not run on this storage.
    g.elements.assign(size_t(count) * sizeof(Element), 0);
    auto* elements = reinterpret_cast<Element*>(g.elements.data());
    for (int i = 0; i < count; ++i)
        fill(data[i], elements[i]);
    g.elementCount = count;
    g.location = {0, 0, 0};
    // Zero angles give the identity rotation, so a new group's world and local points coincide
    // until it is placed.
    D3DXQuaternionRotationYawPitchRoll(&g.orientation, 0, 0, 0);
    // Comes last, so the slot is committed only with its elements and placement complete.
    table->CommitSlot(slot);
    return slot;
}

template <class Handle> bool GroupDestroy(int kind, Handle*& handle) {
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(handle));
    // Also guards the TableOf call further down: a record found here proves the kind has a table.
    ParticleGroupRecord* g = ParticleGroupGet(kind, slot);
    if (!g) return false;
    // Runs before the elements go, so the group is detached from its users while its record is
    // still intact.
    ParticleGroupDetachEverywhere(kind, slot);
    g->elements.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back while the
    // record waits for reuse.
    g->elements.shrink_to_fit();
    g->location = {0, 0, 0};
    // An all-zero quaternion is not a rotation; GroupCreate puts the identity back when the slot
    // is used again.
    g->orientation = {0, 0, 0, 0};
    g->elementCount = 0;
    TableOf(kind)->MarkFreed(slot);
    handle = nullptr;
    return true;
}

void GroupLocationSet(int kind, void* h, const D3DXVECTOR3* v) {
    // Only the group's placement changes; the elements are not rewritten, so repeated moves add no
    // rounding error to them. A dead handle or null vector leaves everything as it was.
    if (ParticleGroupRecord* g = Live(kind, h); g && v) g->location = *v;
}
void GroupLocation(int kind, void* h, D3DXVECTOR3* out) {
    // On a dead handle the output keeps its old value, so callers should initialise it.
    if (ParticleGroupRecord* g = Live(kind, h); g && out) *out = g->location;
}
void GroupOrientationSet(int kind, void* h, const D3DXQUATERNION* q) {
    if (ParticleGroupRecord* g = Live(kind, h); g && q) g->orientation = *q;
}
void GroupOrientation(int kind, void* h, D3DXQUATERNION* out) {
    if (ParticleGroupRecord* g = Live(kind, h); g && out) *out = g->orientation;
}

void SubPartLocationSet(int kind, void* h, int index, const D3DXVECTOR3* v) {
    // The point is taken as group-local, whatever the group's current placement. A world position
    // read back from SubPartLocation would need the placement undone before being stored here.
    if (auto* p = ElementPoint(kind, h, index); p && v) *p = *v;
}
// Returns the stored point when local is true, otherwise the point carried through the group's
// rotation and then its location. A point (1,0,0) in a group turned 180 degrees about Y and placed
// at (10,0,0) comes out as (9,0,0).
void SubPartLocation(int kind, void* h, int index, D3DXVECTOR3* out, bool local) {
    const D3DXVECTOR3* stored = ElementPoint(kind, h, index);
    if (!stored || !out) return;
    D3DXVECTOR3 p = *stored;
    // Needs no null test, since a stored point was found through the same handle just above.
    const ParticleGroupRecord* g = Live(kind, h);
    if (local) {
        *out = p;
        return;
    }
    // Rotation must precede the translation, or the group's location would be turned as well. The
    // vector is both input and output here, so this relies on iVectorRotate allowing that.
    iVectorRotate(&p, &p, &g->orientation);
    *out = g->location + p;
}

// One float field of an element at byte offset `at`.
void FieldSet(int kind, void* h, int index, size_t at, float value) {
    // Copying bytes avoids treating the byte storage as a float object; the offset must name a
    // four-byte float member.
    if (uint8_t* b = ElementBytes(kind, h, index, at)) std::memcpy(b, &value, sizeof value);
}
float Field(int kind, void* h, int index, size_t at) {
    // A dead handle reads as 0, which a caller can't tell from a stored zero.
    float value = 0.0f;
    if (const uint8_t* b = ElementBytes(kind, h, index, at)) std::memcpy(&value, b, sizeof value);
    return value;
}

} // namespace

// The one lookup that the helpers here go through for an existing group, so validity is decided by
// the table's Get alone.
ParticleGroupRecord* ParticleGroupGet(int kind, int handle) {
    auto* table = TableOf(kind);
    return table ? table->Get(handle) : nullptr;
}

void ParticleCSGTableAllocate() {
    // Until this has run, creating a sphere group returns slot 0 without a message. The other
    // three kinds follow the same rule with their own tables.
    gParticleCSGTable.Allocate(kParticleGroupTableSize);
}
void ParticleFOPGTableAllocate() {
    gParticleFOPGTable.Allocate(kParticleGroupTableSize);
}
void ParticleFOLGTableAllocate() {
    gParticleFOLGTable.Allocate(kParticleGroupTableSize);
}
void ParticleAASGTableAllocate() {
    gParticleAASGTable.Allocate(kParticleGroupTableSize);
}
void ParticleCSGTableRelease() {
    gParticleCSGTable.Release();
}
void ParticleFOPGTableRelease() {
    gParticleFOPGTable.Release();
}
void ParticleFOLGTableRelease() {
    gParticleFOLGTable.Release();
}
void ParticleAASGTableRelease() {
    gParticleAASGTable.Release();
}

// The exports every kind shares, and one pair per scalar field.
#define KE2_GROUP_COMMON(K, KIND, HANDLE)                                                                    \
    bool iParticle##K##Destroy(HANDLE*& group) {                                                             \
        return GroupDestroy(KIND, group);                                                                    \
    }                                                                                                        \
    void iParticle##K##LocationSet(HANDLE* g, D3DXVECTOR3* v) {                                              \
        GroupLocationSet(KIND, g, v);                                                                        \
    }                                                                                                        \
    void iParticle##K##Location(HANDLE* g, D3DXVECTOR3* out) {                                               \
        GroupLocation(KIND, g, out);                                                                         \
    }                                                                                                        \
    void iParticle##K##OrientationSet(HANDLE* g, D3DXQUATERNION* q) {                                        \
        GroupOrientationSet(KIND, g, q);                                                                     \
    }                                                                                                        \
    void iParticle##K##Orientation(HANDLE* g, D3DXQUATERNION* out) {                                         \
        GroupOrientation(KIND, g, out);                                                                      \
    }                                                                                                        \
    void iParticle##K##SubPartLocationSet(HANDLE* g, int i, D3DXVECTOR3* v) {                                \
        SubPartLocationSet(KIND, g, i, v);                                                                   \
    }                                                                                                        \
    void iParticle##K##SubPartLocation(HANDLE* g, int i, D3DXVECTOR3* out, bool local) {                     \
        SubPartLocation(KIND, g, i, out, local);                                                             \
    }
// Generates a setter and getter for one float member, found by its byte offset. Both inherit the
// index clamping of ElementBytes, so a setter given too large an index changes the last element.
#define KE2_GROUP_FIELD(K, KIND, HANDLE, F, ELEMENT, MEMBER)                                                 \
    void iParticle##K##SubPart##F##Set(HANDLE* g, int i, float v) {                                          \
        FieldSet(KIND, g, i, offsetof(ELEMENT, MEMBER), v);                                                  \
    }                                                                                                        \
    float iParticle##K##SubPart##F(HANDLE* g, int i) {                                                       \
        return Field(KIND, g, i, offsetof(ELEMENT, MEMBER));                                                 \
    }

PARTICLE_CSG* iParticleCSGCreate(PARTICLE_COLLISION_SPHERE* data, int count) {
    // The input and element types are named explicitly because Element appears in no parameter and
    // can't be deduced. Element and kind have to match.
    return ke2::HandleFromSlot<PARTICLE_CSG>(GroupCreate<PARTICLE_COLLISION_SPHERE, ParticleCSGElement>(
        kCSG, data, count, "Particle CSG not Created!\nNo collision sphere data present.",
        [](const PARTICLE_COLLISION_SPHERE& in, ParticleCSGElement& e) {
            e.centre = {in.x, in.y, in.z};
            e.radius = in.radius;
            e.damping = in.damping;
        }));
}
// Expands to the seven shared exports, from destroy to sub-part location; the lines after it add
// one accessor pair per scalar.
KE2_GROUP_COMMON(CSG, kCSG, PARTICLE_CSG)
KE2_GROUP_FIELD(CSG, kCSG, PARTICLE_CSG, Radius, ParticleCSGElement, radius)
KE2_GROUP_FIELD(CSG, kCSG, PARTICLE_CSG, Damping, ParticleCSGElement, damping)

PARTICLE_FOPG* iParticleFOPGCreate(PARTICLE_FORCE_ORBITAL_POINT* data, int count) {
    return ke2::HandleFromSlot<PARTICLE_FOPG>(GroupCreate<PARTICLE_FORCE_ORBITAL_POINT, ParticleFOPGElement>(
        kFOPG, data, count, "Particle FOPG not Created!\nNo force orbital point data present.",
        [](const PARTICLE_FORCE_ORBITAL_POINT& in, ParticleFOPGElement& e) {
            // Gathers three loose floats into the vector that must open the element, since the
            // shared location calls read it there.
            e.point = {in.x, in.y, in.z};
            e.radius = in.radius;
            e.magnitude = in.magnitude;
            e.epsilon = in.epsilon;
            e.timeStrength = in.timeStrength;
        }));
}
// The point counts as the sub-part's location, so the shared calls move the orbit centre, and only
// scalars need accessors of their own.
KE2_GROUP_COMMON(FOPG, kFOPG, PARTICLE_FOPG)
KE2_GROUP_FIELD(FOPG, kFOPG, PARTICLE_FOPG, Radius, ParticleFOPGElement, radius)
KE2_GROUP_FIELD(FOPG, kFOPG, PARTICLE_FOPG, Magnitude, ParticleFOPGElement, magnitude)
KE2_GROUP_FIELD(FOPG, kFOPG, PARTICLE_FOPG, Epsilon, ParticleFOPGElement, epsilon)
KE2_GROUP_FIELD(FOPG, kFOPG, PARTICLE_FOPG, TimeStrength, ParticleFOPGElement, timeStrength)

PARTICLE_FOLG* iParticleFOLGCreate(PARTICLE_FORCE_ORBITAL_LINE* data, int count) {
    return ke2::HandleFromSlot<PARTICLE_FOLG>(GroupCreate<PARTICLE_FORCE_ORBITAL_LINE, ParticleFOLGElement>(
        kFOLG, data, count, "Particle FOLG not Created!\nNo force orbital line data present.",
        [](const PARTICLE_FORCE_ORBITAL_LINE& in, ParticleFOLGElement& e) {
            e.point = {in.x, in.y, in.z};
            e.radius = in.radius;
            // The axis is stored as given, without being normalised, and is in group space like
            // the point.
            e.axis = {in.axisX, in.axisY, in.axisZ};
            e.magnitude = in.magnitude;
            e.epsilon = in.epsilon;
            e.timeStrength = in.timeStrength;
        }));
}
// Covers the line's point and scalars; the axis and gravity settings need the handwritten
// functions below.
KE2_GROUP_COMMON(FOLG, kFOLG, PARTICLE_FOLG)
KE2_GROUP_FIELD(FOLG, kFOLG, PARTICLE_FOLG, Radius, ParticleFOLGElement, radius)
KE2_GROUP_FIELD(FOLG, kFOLG, PARTICLE_FOLG, Magnitude, ParticleFOLGElement, magnitude)
KE2_GROUP_FIELD(FOLG, kFOLG, PARTICLE_FOLG, Epsilon, ParticleFOLGElement, epsilon)
KE2_GROUP_FIELD(FOLG, kFOLG, PARTICLE_FOLG, TimeStrength, ParticleFOLGElement, timeStrength)

void iParticleFOLGSubPartAxisSet(PARTICLE_FOLG* g, int i, D3DXVECTOR3* axis) {
    // The axis is a vector, which the float accessors can't carry, so the element is reached
    // through its type.
    auto* e = ElementAt<ParticleFOLGElement>(kFOLG, g, i);
    if (e && axis) e->axis = *axis;
}
void iParticleFOLGSubPartAxis(PARTICLE_FOLG* g, int i, D3DXVECTOR3* out, bool local) {
    auto* e = ElementAt<ParticleFOLGElement>(kFOLG, g, i);
    if (!e || !out) return;
    D3DXVECTOR3 axis = e->axis;
    // An axis is a direction, so it is rotated but the group's location is not added: moving a
    // group leaves its world axis unchanged. Live can't return null here, because the element was
    // found through the same handle.
    if (!local) iVectorRotate(&axis, &axis, &Live(kFOLG, g)->orientation);
    *out = axis;
}
void iParticleFOLGSubPartGravityModSet(PARTICLE_FOLG* g, int i, bool enable, float modifier) {
    auto* e = ElementAt<ParticleFOLGElement>(kFOLG, g, i);
    if (!e) return;
    // The switch is held as a float, like the other scalars in the element. Calling with true and
    // 0.3 stores 1 and 0.3.
    e->gravitySwitch = enable ? 1.0f : 0.0f;
    // Disabling discards the caller's modifier and stores the neutral factor 1, so false with 0.3
    // leaves 0 and 1.
    e->gravityModifier = enable ? modifier : 1.0f;
}

PARTICLE_AASG* iParticleAASGCreate(PARTICLE_ACTION_AVOID_SPHERE* data, int count) {
    return ke2::HandleFromSlot<PARTICLE_AASG>(GroupCreate<PARTICLE_ACTION_AVOID_SPHERE, ParticleAASGElement>(
        kAASG, data, count, "Particle AASG not Created!\nNo action avoid sphere data present.",
        [](const PARTICLE_ACTION_AVOID_SPHERE& in, ParticleAASGElement& e) {
            // As with the other kinds, the caller's array is copied element by element and can be
            // freed once the call returns.
            e.point = {in.x, in.y, in.z};
            e.radius = in.radius;
            e.magnitude = in.magnitude;
            e.epsilon = in.epsilon;
        }));
}
// Avoid spheres have no field beyond the point and these three scalars that needs an accessor, so
// the macros supply every export but the create call.
KE2_GROUP_COMMON(AASG, kAASG, PARTICLE_AASG)
KE2_GROUP_FIELD(AASG, kAASG, PARTICLE_AASG, Radius, ParticleAASGElement, radius)
KE2_GROUP_FIELD(AASG, kAASG, PARTICLE_AASG, Magnitude, ParticleAASGElement, magnitude)
KE2_GROUP_FIELD(AASG, kAASG, PARTICLE_AASG, Epsilon, ParticleAASGElement, epsilon)
