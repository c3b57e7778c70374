// Collision triangle groups: the table, the collision-triangle file (a count, then 84 bytes a
// triangle) written from a mesh and read back, and the edge duals both the file and the packing use.
#include "core/helpers.h"
#include "core/object_table.h"
#include "d3dx/d3dx_math.h"
#include "ke2_files.h"
#include "mesh/mesh_record.h"
#include "particles/particle_records.h"
#include "win32/files.h"

#include <cstdio>
#include <cstring>
#include <string>

// Turns a mesh into a flat triangle file and loads such files into table records that collision
// code can place in the world. Each record keeps every triangle twice: a packed form in gpu with
// plane, corner and duals, and the bare corners in cpu. Both placement setters end in one helper,
// which marks the world triangles stale and rebuilds them once location and orientation have both
// been given. The table has to be allocated before a group can be created, and a handle is simply
// the slot number cast to a pointer.
ke2::ObjectTable<ParticleCTGRecord> gParticleCTGTable("Max Particle CTG Created!");

namespace {

constexpr size_t kFileTriangleSize = 84;

// One triangle as the file holds it.
struct FileTriangle {
    // The struct is copied to and from the file as raw bytes, so member order is the file format:
    // 21 floats of 4 bytes make the 84.
    D3DXVECTOR3 normal;
    // Plane offset: normal · p + d is zero for a point p on the triangle's plane.
    float d;
    D3DXVECTOR3 v0, v1, v2;
    float parameterA;
    D3DXVECTOR3 dual1;
    float parameterB;
    D3DXVECTOR3 dual2;
};
static_assert(sizeof(FileTriangle) == kFileTriangleSize);

std::string GlobalPath(const char* path) {
    // The zero fill and the copy limit of 259 characters keep the string terminated, since strncpy
    // adds no terminator when the source fills the space.
    char global[260] = {};
    std::strncpy(global, path, sizeof global - 1);
    iGlobalPathMake(global);
    return global;
}

void Message(const char* format, const char* path) {
    char text[1024];
    std::snprintf(text, sizeof text, format, path);
    ke2::ShowEngineMessage(text);
}

// A placement made whole turns the triangles at once, on the placing thread, while a system still
// packs the group; a sleeping system's group is left for the packing, should it wake.
void ParticleCTGPlaced(ParticleCTGRecord& g, uint8_t part) {
    // Bit 1 of placedParts stands for location and bit 2 for orientation. Setting only the
    // location gives 1 and waits; setting the orientation next gives 3 and lets the update run if
    // the group has been packed since the last one.
    g.moved = 1;
    g.worldCurrent = 0;
    g.placedParts |= part;
    if (g.placedParts == 3 && g.packedSincePlaced) {
        // Cleared before the update, so further placements don't trigger another until the flag is
        // raised again.
        g.packedSincePlaced = 0;
        ParticleCTGWorldUpdate(g);
    }
}

} // namespace

// Each dual gives 1 against its own edge and 0 against the other, so dotting (p - v0) with them
// yields p's weights along e1 and e2. For e1 = (2,0,0) and e2 = (0,4,0), n is (0,0,8) and det is
// 64, giving duals (0.5,0,0) and (0,0.25,0).
void CTGEdgeDualsCompute(const D3DXVECTOR3& e1, const D3DXVECTOR3& e2, D3DXVECTOR3* dual1,
                         D3DXVECTOR3* dual2) {
    D3DXVECTOR3 n, e2n, ne1;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Cross(&e2n, &e2, &n);
    D3DXVec3Cross(&ne1, &n, &e1);
    const float det = D3DXVec3Dot(&e1, &e2n);
    // A face of no area has no dual basis; zero duals make it one no particle ever hits.
    if (det == 0.0f) {
        *dual1 = *dual2 = {0, 0, 0};
        return;
    }
    *dual1 = e2n / det;
    *dual2 = ne1 / det;
}

void iParticleCollisionTriangleGroupFileFromMeshCreate(MD5MESH* mesh, char* path, float parameterA,
                                                       float parameterB) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m || !path) return;
    const int faces = m->faceCount;
    // A mesh without faces still yields a valid file holding just the four-byte count; two faces
    // take 4 + 168 = 172 bytes.
    std::string bytes(sizeof(int32_t) + size_t(faces > 0 ? faces : 0) * kFileTriangleSize, '\0');
    const int32_t count = faces > 0 ? faces : 0;
    std::memcpy(bytes.data(), &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        FileTriangle t{};
        const MESHFACE& f = m->faces[i];
        t.v0 = m->vertices[f.index[0]].position;
        t.v1 = m->vertices[f.index[1]].position;
        t.v2 = m->vertices[f.index[2]].position;
        const D3DXVECTOR3 e1 = t.v1 - t.v0, e2 = t.v2 - t.v0;
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        D3DXVec3Normalize(&t.normal, &n);
        // Uses the normalised normal, so d is a true distance in mesh units.
        t.d = -D3DXVec3Dot(&t.normal, &t.v0);
        t.parameterA = parameterA;
        t.parameterB = parameterB;
        // Takes the raw edges, not unit ones, because the duals must carry the edge lengths.
        CTGEdgeDualsCompute(e1, e2, &t.dual1, &t.dual2);
        std::memcpy(bytes.data() + sizeof count + size_t(i) * kFileTriangleSize, &t, sizeof t);
    }
    win32::ReplaceFile(GlobalPath(path).c_str(), bytes.data(), bytes.size());
}

// The file read is the one checked (the program folder's), and its count is trusted only as far as
// the file holds that many triangles.
PARTICLE_CTG* iParticleCTGCreate(char* path) {
    if (!gParticleCTGTable.Allocated() || !path) return nullptr;
    const std::string global = GlobalPath(path);
    std::string bytes;
    if (!win32::ReadWholeFile(global.c_str(), bytes)) {
        Message("File Not Found: %s", path);
        return nullptr;
    }
    const int slot = gParticleCTGTable.ReserveSlot();
    if (!slot) return nullptr;
    // Starting at -1 sends a file too short to hold a count into the damaged branch below.
    int32_t count = -1;
    if (bytes.size() >= sizeof count) std::memcpy(&count, bytes.data(), sizeof count);
    // Tested before the size check, so the multiplication there works on a small count.
    if (count > kParticleCTGTriangleLimit) {
        Message("Particle CTG exceeds 64 triangle limit.\n%s not created", path);
        return nullptr;
    }
    // A count of zero passes and makes an empty group; bytes after the last triangle are ignored.
    if (count < 0 || bytes.size() < sizeof count + size_t(count) * kFileTriangleSize) {
        Message("Particle CTG file is damaged.\n%s not created", path);
        return nullptr;
    }
    ParticleCTGRecord& g = gParticleCTGTable.Slot(slot);
    g.gpu.assign(size_t(count), {});
    g.cpu.assign(size_t(count), {});
    for (int i = 0; i < count; ++i) {
        FileTriangle t;
        // Copied out rather than cast, because the triangles begin at byte 4 of a character
        // buffer.
        std::memcpy(&t, bytes.data() + sizeof count + size_t(i) * kFileTriangleSize, sizeof t);
        // Each vector is paired with a scalar to make rows of four floats, the last padded with
        // zero. Corners v1 and v2 are left to the cpu copy, as the duals replace them here.
        g.gpu[i] = {t.normal, t.d, t.v0, t.parameterA, t.dual1, t.parameterB, t.dual2, 0.0f};
        g.cpu[i] = {{t.v0, t.v1, t.v2}};
    }
    g.triangleCount = count;
    g.location = {0, 0, 0};
    D3DXQuaternionRotationYawPitchRoll(&g.orientation, 0, 0, 0);
    g.moved = 0;
    g.world.clear();
    // A reused slot may carry flags from its former group, which would let a single placement call
    // count as both.
    g.worldCurrent = g.placedParts = g.packedSincePlaced = 0;
    // Committed last, once the whole record is filled in.
    gParticleCTGTable.CommitSlot(slot);
    return ke2::HandleFromSlot<PARTICLE_CTG>(slot);
}

bool iParticleCTGDestroy(PARTICLE_CTG*& group) {
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(group));
    ParticleCTGRecord* g = gParticleCTGTable.Get(slot);
    if (!g) return false;
    // Detaching comes while the slot is still live, so systems let go of the group before the slot
    // can be handed out again.
    ParticleGroupDetachEverywhere(kCTG, slot);
    g->gpu = {};
    g->cpu = {};
    g->location = {0, 0, 0};
    g->orientation = {0, 0, 0, 0};
    g->triangleCount = 0;
    g->moved = 0;
    g->world = {};
    g->worldCurrent = g->placedParts = g->packedSincePlaced = 0;
    gParticleCTGTable.MarkFreed(slot);
    // The handle is taken by reference so the caller's own variable stops naming the freed slot.
    group = nullptr;
    return true;
}

void iParticleCTGLocationSet(PARTICLE_CTG* group, D3DXVECTOR3* location) {
    ParticleCTGRecord* g = gParticleCTGTable.Get(group);
    if (!g || !location) return;
    g->location = *location;
    ParticleCTGPlaced(*g, 1);
}
void iParticleCTGLocation(PARTICLE_CTG* group, D3DXVECTOR3* out) {
    if (ParticleCTGRecord* g = gParticleCTGTable.Get(group); g && out) *out = g->location;
}
void iParticleCTGOrientationSet(PARTICLE_CTG* group, D3DXQUATERNION* orientation) {
    ParticleCTGRecord* g = gParticleCTGTable.Get(group);
    if (!g || !orientation) return;
    g->orientation = *orientation;
    ParticleCTGPlaced(*g, 2);
}
void iParticleCTGOrientation(PARTICLE_CTG* group, D3DXQUATERNION* out) {
    if (ParticleCTGRecord* g = gParticleCTGTable.Get(group); g && out) *out = g->orientation;
}

void ParticleCTGTableAllocate() {
    gParticleCTGTable.Allocate(kParticleGroupTableSize);
}
void ParticleCTGTableRelease() {
    gParticleCTGTable.Release();
}
