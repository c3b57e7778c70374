// Attaching collision and force groups to particle systems, and the per-frame packing of every
// attached group of a kind into one world-space buffer for the compute stage.
#include "core/device.h"
#include "core/object_table.h"
#include "d3dx/d3dx_math.h"
#include "ke2_maths.h"
#include "particles/particle_records.h"

#include <algorithm>
#include <cstring>

namespace {

// The placeholders a kind goes back to when its packed total drops to 0.
const float kEmptyPlaceholders[kGroupKindCount][16] = {
    {0, 10000, 0, 1, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 1, 0, 0, -1, 1, 0, 0, 1, 1, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0},     {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0},
};

// Gives PackKind the shader constant that belongs to the kind, so that one routine can serve
// several kinds. Any kind not named, kAASG among them, gets aasgCount.
int32_t* CountField(ParticleComputeConstants& c, int kind) {
    switch (kind) {
    case kCSG:
        return &c.csgCount;
    case kCTG:
        return &c.ctgCount;
    case kFOPG:
        return &c.fopgCount;
    case kFOLG:
        return &c.folgCount;
    default:
        return &c.aasgCount;
    }
}

// Only notes the handle; no buffer is touched until the next pack finds a different total. Handles
// are small integers carried in pointers, and a null one is accepted only if the caller allows it.
void Attach(void* particle, int kind, void* group, bool nullAllowed) {
    ParticleRecord* p = gParticleTable.Get(particle);
    const int handle = static_cast<int>(reinterpret_cast<intptr_t>(group));
    if (!p || (!handle && !nullAllowed)) return;
    auto& list = p->groups[kind].attached;
    // A group is listed once, so its elements are never packed twice for the same system.
    if (std::find(list.begin(), list.end(), handle) != list.end()) return;
    list.push_back(handle);
}

// Removing an entry keeps the order of the rest, which is the order of their elements in the
// packed array. An unknown handle or a null record changes nothing.
void Detach(ParticleRecord* p, int kind, int handle) {
    if (!p) return;
    auto& list = p->groups[kind].attached;
    auto it = std::find(list.begin(), list.end(), handle);
    if (it != list.end()) list.erase(it);
    if (list.empty()) list = {};
}

// Sets the flag only. While it is off the pack functions return early and the buffer keeps its
// last contents; groups added meanwhile are taken in by the next pack after it is on again.
void Enable(void* particle, int kind, bool enable) {
    if (ParticleRecord* p = gParticleTable.Get(particle)) p->groups[kind].enabled = enable ? 1 : 0;
}

// Discard hands back memory with undefined contents, so callers pass the whole element range each
// time, not just a changed part. The buffer must be dynamic and at least size bytes long.
bool MapCopy(ID3D11Buffer* buffer, const void* bytes, size_t size) {
    D3D11_MAPPED_SUBRESOURCE m{};
    if (!buffer || !gD3DDeviceContext ||
        FAILED(gD3DDeviceContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m)))
        return false;
    std::memcpy(m.pData, bytes, size);
    gD3DDeviceContext->Unmap(buffer, 0);
    return true;
}

} // namespace

// Releases the kind's buffer and view, makes them again for count elements of the packed array.
void ParticleGroupBufferRebuild(ParticleRecord& p, int kind, int count) {
    ParticleGroupBlock& g = p.groups[kind];
    ReleaseAndNull(g.view);
    ReleaseAndNull(g.buffer);
    // A count of 0 or a missing device leaves both pointers null, and MapCopy then does nothing.
    if (!gD3DDevice || count <= 0) return;
    const UINT size = kGroupElementSize[kind];
    // Dynamic use with CPU write access is what the discard mapping in MapCopy needs. The last
    // field is the stride of one structured element.
    D3D11_BUFFER_DESC d{UINT(count) * size,
                        D3D11_USAGE_DYNAMIC,
                        D3D11_BIND_SHADER_RESOURCE,
                        D3D11_CPU_ACCESS_WRITE,
                        D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                        size};
    if (FAILED(gD3DDevice->CreateBuffer(&d, nullptr, &g.buffer))) return;
    // The packed array must already hold count elements, so callers fill it before they ask for a
    // rebuild.
    MapCopy(g.buffer, g.packed.data(), size_t(count) * size);
    D3D11_SHADER_RESOURCE_VIEW_DESC v{};
    // A structured buffer's view must have no format; the element layout comes from the stride.
    v.Format = DXGI_FORMAT_UNKNOWN;
    v.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    v.Buffer.NumElements = UINT(count);
    gD3DDevice->CreateShaderResourceView(g.buffer, &v, &g.view);
}

void ParticleGroupDetachEverywhere(int kind, int handle) {
    // Detach ignores a null record, so slots without a live system need no test here.
    for (int i = 1; i < gParticleTable.HighWater() && i < gParticleTable.Limit(); ++i)
        Detach(gParticleTable.Get(i), kind, handle);
}

namespace {

// World form of one element of the sphere, point, line and avoid kinds.
void ElementToWorld(int kind, const uint8_t* local, uint8_t* packed, const ParticleGroupRecord& g) {
    const size_t size = kGroupElementSize[kind];
    D3DXVECTOR3 previous;
    // Read before the copy below overwrites it. A sphere packed at x = 6 last time and at 7 now
    // ends with centre 7 and previous centre 6.
    if (kind == kCSG) std::memcpy(&previous, packed, sizeof previous); // this element's last centre
    std::memcpy(packed, local, size);
    D3DXVECTOR3 point;
    // Each of these kinds keeps its position in the first 12 bytes of the element, which is why
    // one path serves them all.
    std::memcpy(&point, local, sizeof point);
    // Turned about the group's origin first, then moved; the other order would swing the group's
    // location as well.
    iVectorRotate(&point, &point, &g.orientation);
    point += g.location;
    std::memcpy(packed, &point, sizeof point);
    if (kind == kCSG) {
        std::memcpy(packed + offsetof(ParticleCSGElement, previousCentre), &previous, sizeof previous);
    } else if (kind == kFOLG) {
        D3DXVECTOR3 axis;
        std::memcpy(&axis, local + offsetof(ParticleFOLGElement, axis), sizeof axis);
        // The axis is a direction, so it is turned but not moved by the location.
        iVectorRotate(&axis, &axis, &g.orientation);
        std::memcpy(packed + offsetof(ParticleFOLGElement, axis), &axis, sizeof axis);
    }
}

// Rewrites all elements of a kind on each call. The buffer is made again only when the total
// changes; otherwise the new data goes into the existing one.
void PackKind(int slot, int kind) {
    ParticleRecord* p = gParticleTable.Get(slot);
    if (!p) return;
    ParticleGroupBlock& b = p->groups[kind];
    if (!b.enabled) return;
    const size_t size = kGroupElementSize[kind];
    int total = 0;
    for (int h : b.attached)
        if (const ParticleGroupRecord* g = ParticleGroupGet(kind, h)) total += g->elementCount;
    // The placeholder branch below sets packedCount to 1, so a single real element attached after
    // it counts as unchanged and goes into the existing one-element buffer.
    const bool changed = total != b.packedCount;
    if (changed && total > 0) {
        // A new array: each centre's previous value starts as the centre itself (its first pack).
        b.packed.assign(size_t(total) * size, 0);
    }
    int k = 0;
    for (int h : b.attached) {
        const ParticleGroupRecord* g = ParticleGroupGet(kind, h);
        if (!g) continue;
        // The test against total keeps the writes inside the packed array.
        for (int e = 0; e < g->elementCount && k < total; ++e, ++k) {
            uint8_t* out = b.packed.data() + size_t(k) * size;
            // Writes the world centre in advance, so ElementToWorld picks it up as the previous
            // one and the sphere starts without motion. From the cleared array it would seem to
            // have jumped from the origin.
            if (changed && kind == kCSG) {
                D3DXVECTOR3 c;
                std::memcpy(&c, g->elements.data() + size_t(e) * size, sizeof c);
                iVectorRotate(&c, &c, &g->orientation);
                c += g->location;
                std::memcpy(out, &c, sizeof c);
            }
            ElementToWorld(kind, g->elements.data() + size_t(e) * size, out, *g);
        }
    }
    int32_t* count = CountField(p->compute, kind);
    if (total > 0 && !changed) {
        MapCopy(b.buffer, b.packed.data(), size_t(*count) * size);
        b.placeholder = 0; // a lone element packed over the placeholder is real data now
    } else if (total > 0) {
        // The rebuild uploads the packed array itself, so no separate copy is needed.
        ParticleGroupBufferRebuild(*p, kind, total);
        b.packedCount = *count = total;
        b.placeholder = 0;
    } else if (!b.placeholder) {
        // Nothing attached any more: back to one placeholder element. With no group ever packed the
        // creation placeholder stays, and nothing is copied from an empty array.
        b.packed.assign(size, 0);
        // The placeholder row has 16 floats, so an element of these kinds may be at most 64 bytes.
        std::memcpy(b.packed.data(), kEmptyPlaceholders[kind], size);
        // One element is kept so that the buffer and its view exist with nothing attached. On the
        // next call the total 0 differs from 1, but the placeholder mark stops the work from being
        // repeated.
        b.packedCount = *count = 1;
        ParticleGroupBufferRebuild(*p, kind, 1);
        b.placeholder = 1;
    }
}

// Starts from the local GPU triangle and replaces the fields that depend on the group's placement,
// worked out again from the CPU corners.
void WorldTriangle(const ParticleCTGRecord& g, int t, ParticleCTGTriangle* out) {
    *out = g.gpu[t];
    D3DXVECTOR3 w[3];
    for (int v = 0; v < 3; ++v) {
        iVectorRotate(&w[v], &g.cpu[t].v[v], &g.orientation);
        w[v] += g.location;
    }
    const D3DXVECTOR3 e1 = w[1] - w[0], e2 = w[2] - w[0];
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&out->normal, &n);
    // Makes normal . x + d zero on the plane. Corners (0, 2, 0), (0, 2, 1), (1, 2, 0) give the
    // normal (0, 1, 0) and d = -2, so a point at y = 5 is 3 above it.
    out->d = -D3DXVec3Dot(&out->normal, &w[0]);
    out->vertex0 = w[0];
    CTGEdgeDualsCompute(e1, e2, &out->dual1, &out->dual2);
}

} // namespace

// The four kinds with simple elements share PackKind. Triangles have ParticleCTGPack, because
// their world form is costlier and is kept in the group.
void ParticleCSGPack(int slot) {
    PackKind(slot, kCSG);
}
void ParticleFOPGPack(int slot) {
    PackKind(slot, kFOPG);
}
void ParticleFOLGPack(int slot) {
    PackKind(slot, kFOLG);
}
void ParticleAASGPack(int slot) {
    PackKind(slot, kAASG);
}

// Stores the world triangles in the group and marks them current, so systems that share it do not
// compute them again in ParticleCTGPack.
void ParticleCTGWorldUpdate(ParticleCTGRecord& g) {
    g.world.resize(size_t(std::max(g.triangleCount, 0)));
    for (int t = 0; t < g.triangleCount; ++t)
        WorldTriangle(g, t, &g.world[size_t(t)]);
    g.worldCurrent = 1;
    g.placedParts = 0;
}

void ParticleCTGPack(int slot) {
    ParticleRecord* p = gParticleTable.Get(slot);
    if (!p) return;
    ParticleGroupBlock& b = p->groups[kCTG];
    if (!b.enabled) return;
    int total = 0;
    for (int h : b.attached)
        if (const ParticleCTGRecord* g = gParticleCTGTable.Get(h)) total += g->triangleCount;
    const bool changed = total != b.packedCount;
    auto packed = [&] { return reinterpret_cast<ParticleCTGTriangle*>(b.packed.data()); };
    if (changed && total > 0) {
        // A new total shifts the places, so the whole array is filled with the groups' local
        // triangles first; moved groups are then written over it in world form.
        b.packed.assign(size_t(total) * sizeof(ParticleCTGTriangle), 0);
        int k = 0;
        for (int h : b.attached)
            if (const ParticleCTGRecord* g = gParticleCTGTable.Get(h))
                for (int t = 0; t < g->triangleCount; ++t)
                    packed()[k++] = g->gpu[t];
    }
    bool anyMoved = false;
    int k = 0;
    for (int h : b.attached) {
        ParticleCTGRecord* g = gParticleCTGTable.Get(h);
        if (!g) continue;
        g->packedSincePlaced = 1;
        if (g->moved && total > 0) {
            // Computed only when something needs it, and at most once until the mark is cleared.
            if (!g->worldCurrent) ParticleCTGWorldUpdate(*g);
            if (g->triangleCount > 0)
                std::memcpy(&packed()[k], g->world.data(),
                            size_t(g->triangleCount) * sizeof(ParticleCTGTriangle));
            // Advances in both branches, so each group keeps its place: after a group of 2
            // triangles the next one starts at 2, moved or not.
            k += g->triangleCount;
            g->moved = 0;
            anyMoved = true;
        } else {
            k += g->triangleCount;
        }
    }
    const size_t size = sizeof(ParticleCTGTriangle);
    // A new total rebuilds the buffer, which also uploads the data. With the same total a copy is
    // made only if a group moved, so groups at rest cost no upload.
    if (changed && total > 0) {
        b.packedCount = p->compute.ctgCount = total;
        b.placeholder = 0;
        ParticleGroupBufferRebuild(*p, kCTG, total);
    } else if (total == 0 && !b.placeholder) {
        b.packed.assign(size, 0);
        std::memcpy(b.packed.data(), kEmptyPlaceholders[kCTG], size);
        b.packedCount = p->compute.ctgCount = 1;
        ParticleGroupBufferRebuild(*p, kCTG, 1);
        b.placeholder = 1;
    } else if (total > 0 && anyMoved) {
        MapCopy(b.buffer, b.packed.data(), size_t(p->compute.ctgCount) * size);
        b.placeholder = 0;
    }
}

// The two collision kinds let a null group into the list; the two force kinds and the avoid kind
// refuse it. Packing passes over a handle that has no record.
void iParticleCollisionSphereGroupAdd(PARTICLE* p, PARTICLE_CSG* g) {
    Attach(p, kCSG, g, true);
}
void iParticleCollisionSphereGroupRemove(PARTICLE* p, PARTICLE_CSG* g) {
    Detach(gParticleTable.Get(p), kCSG, static_cast<int>(reinterpret_cast<intptr_t>(g)));
}
void iParticleCollisionSphereEnable(PARTICLE* p, bool enable) {
    Enable(p, kCSG, enable);
}
void iParticleCollisionTriangleGroupAdd(PARTICLE* p, PARTICLE_CTG* g) {
    Attach(p, kCTG, g, true);
}
void iParticleCollisionTriangleGroupRemove(PARTICLE* p, PARTICLE_CTG* g) {
    Detach(gParticleTable.Get(p), kCTG, static_cast<int>(reinterpret_cast<intptr_t>(g)));
}
void iParticleCollisionTriangleEnable(PARTICLE* p, bool enable) {
    Enable(p, kCTG, enable);
}
void iParticleForceOrbitalPointGroupAdd(PARTICLE* p, PARTICLE_FOPG* g) {
    Attach(p, kFOPG, g, false);
}
void iParticleForceOrbitalPointGroupRemove(PARTICLE* p, PARTICLE_FOPG* g) {
    Detach(gParticleTable.Get(p), kFOPG, static_cast<int>(reinterpret_cast<intptr_t>(g)));
}
void iParticleForceOrbitalPointEnable(PARTICLE* p, bool enable) {
    Enable(p, kFOPG, enable);
}
void iParticleForceOrbitalLineGroupAdd(PARTICLE* p, PARTICLE_FOLG* g) {
    Attach(p, kFOLG, g, false);
}
void iParticleForceOrbitalLineGroupRemove(PARTICLE* p, PARTICLE_FOLG* g) {
    Detach(gParticleTable.Get(p), kFOLG, static_cast<int>(reinterpret_cast<intptr_t>(g)));
}
void iParticleForceOrbitalLineEnable(PARTICLE* p, bool enable) {
    Enable(p, kFOLG, enable);
}
void iParticleActionAvoidSphereGroupAdd(PARTICLE* p, PARTICLE_AASG* g) {
    Attach(p, kAASG, g, false);
}
void iParticleActionAvoidSphereGroupRemove(PARTICLE* p, PARTICLE_AASG* g) {
    Detach(gParticleTable.Get(p), kAASG, static_cast<int>(reinterpret_cast<intptr_t>(g)));
}
void iParticleActionAvoidSphereEnable(PARTICLE* p, bool enable) {
    Enable(p, kAASG, enable);
}
