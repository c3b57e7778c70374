// The binary mesh file: writing a loaded mesh, reading one back with its sub-parts, skinning data,
// joints, box meshes and default material, and the from-zip variant.
#include "core/helpers.h"
#include "core/zip.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "mesh/mesh_binary.h"
#include "mesh/mesh_bones.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "win32/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A raw byte copy: BinaryVertexRecord and MESHVERTEX must keep the same size and field order. A
// field added to one of them alone would shift the data or read past the end, here and in
// FromRecord.
BinaryVertexRecord ToRecord(const MESHVERTEX& v) {
    BinaryVertexRecord r;
    std::memcpy(&r, &v, sizeof(r));
    return r;
}

MESHVERTEX FromRecord(const BinaryVertexRecord& r) {
    MESHVERTEX v;
    std::memcpy(&v, &r, sizeof(v));
    return v;
}

// Names are at most 199 characters in the file; the rest of the field is zeros.
void NameCopy(char (&field)[200], const std::string& name) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), sizeof(field) - 1));
}

// Makes an array exactly count long whatever the source holds. Ten records for 12 vertices get two
// default ones at the end, 14 lose the last two, and a null source gives defaults throughout.
template <class T> std::vector<T> Fitted(const std::vector<T>* source, size_t count) {
    std::vector<T> out = source ? *source : std::vector<T>();
    out.resize(count);
    return out;
}

// The part's own arrays: its vertices as created (not the skinned ones) and its triangles.
void PartGeometry(const MeshRecord* part, MeshBinaryPart& out, int32_t& weightCount) {
    weightCount = 0;
    if (!part) return;
    // The counts are held to what the arrays really contain, and a negative count is taken as 0.
    const size_t v = std::min<size_t>(std::max(part->vertexCount, 0), part->vertices.size());
    const size_t t = std::min<size_t>(std::max(part->faceCount, 0), part->faces.size());
    out.vertices.reserve(v);
    for (size_t i = 0; i < v; ++i)
        out.vertices.push_back(ToRecord(part->vertices[i]));
    out.faces.resize(t);
    // Copied as bytes, so BinaryFaceRecord and the engine's face type must match in layout.
    if (t) std::memcpy(out.faces.data(), part->faces.data(), t * sizeof(BinaryFaceRecord));
    weightCount = std::max(part->weightCount, 0);
}

} // namespace

MD5MESH* gDefaultBoxMesh = nullptr;

// The owner stamp written by MeshSkinningSet must equal the slot, so a record whose skinning data
// was never set for this slot gives null.
MeshSkinningData* MeshSkinningGet(int mesh) {
    MeshRecord* m = MeshGet(mesh);
    // Only the main mesh keeps skinning data, however its joint names are held.
    if (!m || m->skinning.owner != mesh || m->isSubPart) return nullptr;
    return &m->skinning;
}

// Starts the slot's skinning data afresh: whatever it held is gone, also for anyone still holding
// a pointer from MeshSkinningGet. Slots from 1 up to just below the table limit are accepted.
MeshSkinningData& MeshSkinningSet(int mesh) {
    static MeshSkinningData outside; // a slot outside the table keeps nothing
    MeshSkinningData& d = mesh > 0 && mesh < gMeshTable.Limit() ? gMeshTable.Slot(mesh).skinning : outside;
    d = MeshSkinningData();
    d.owner = mesh;
    return d;
}

// Saving and loading both get their file name here, so the same path given to each leads to the
// same file.
std::string MeshBinaryFileName(const char* path) {
    std::string p = path ? path : "";
    char folder[260] = {}, base[260] = {};
    iFilePathOnly(p.data(), folder);
    iFileNameOnly(p.data(), base);
    return std::string(folder) + base + ".bin";
}

// Builds the mesh as usual, then puts the file's vertices over what creation made of them. Returns
// null without vertices; having no faces is not refused here.
MD5MESH* MeshFromBinaryBuffersCreate(MESHVERTEX* vertices, int vertexCount, MESHFACE* faces, int faceCount,
                                     int vertexCopies) {
    if (!vertices || vertexCount < 1 || vertexCopies < 1) return nullptr;
    // Creation sets each previous position to the position; the file's own are kept.
    std::vector<MESHVERTEX> copy(vertices, vertices + vertexCount);
    MD5MESH* mesh = iMeshFromBuffersCreate(copy.data(), vertexCount, faces, faceCount, false, false, false,
                                           vertexCopies, 1.0f, false);
    MeshRecord* m = MeshGet(mesh);
    if (!m) return mesh;
    // The stored, skinned and upload copies and the vertex buffer must all get the same data, or
    // the previous positions would differ between them. Only the first vertexCount entries are
    // written; with two vertex copies the rest stays as creation left it.
    std::copy(vertices, vertices + vertexCount, m->vertices.begin());
    std::copy(vertices, vertices + vertexCount, m->animatedVertices.begin());
    std::copy(vertices, vertices + vertexCount, m->uploadVertices.begin());
    MeshBufferWrite(m->vertexBuffer, vertices, static_cast<size_t>(vertexCount) * kMeshVertexStride);
    return mesh;
}

// Gathers the main mesh, its sub-parts and joints into one MeshBinaryFile and writes that. A
// part's vertices are those it was created with, so the current animation pose is not saved.
void iMeshToBinarySave(MD5MESH* handle, char* path) {
    const MeshRecord* m = MeshGet(handle);
    if (!m) return;
    const int slot = MeshSlot(handle);
    const MeshSkinningData* skin = MeshSkinningGet(slot);
    const int parts = std::max(m->partCount, 0);
    const int joints = std::max(m->jointCount, 0);

    MeshBinaryFile file;
    file.parts.reserve(static_cast<size_t>(parts));
    for (int p = 0; p < parts; ++p) {
        const MeshRecord* part =
            p == 0 ? m
                   : (p - 1 < static_cast<int>(m->subParts.size()) ? MeshGet(m->subParts[p - 1]) : nullptr);
        // A destroyed (or never made) sub-part is left out; the others keep their own records.
        if (!part) continue;
        // p goes on counting over parts that were left out, because the skinning arrays are
        // indexed by the original part number. If part 1 of three is gone, the file's second part
        // still takes its weights from index 2.
        MeshBinaryPart& out = file.parts.emplace_back();
        int32_t weights = 0;
        PartGeometry(part, out, weights);
        const auto* weighted = skin && p < static_cast<int>(skin->partWeightedVertices.size())
                                   ? &skin->partWeightedVertices[p]
                                   : nullptr;
        const auto* own =
            skin && p < static_cast<int>(skin->partWeights.size()) ? &skin->partWeights[p] : nullptr;
        // A main mesh with fewer than two joints gets made-up records, all alike, whose last value
        // is the part's weight count. Sub-parts and jointed meshes use the stored records, fitted
        // to the vertex count.
        if (joints >= 2 || p > 0)
            out.weightedVertices = Fitted(weighted, out.vertices.size());
        else
            out.weightedVertices.assign(out.vertices.size(), MeshWeightedVertexRecord{0, 0, 0, weights});
        if (joints >= 2) {
            out.weights = Fitted(own, static_cast<size_t>(weights));
        } else {
            // With fewer than two joints the stored weights are passed over: a weightCount of 1
            // gives a single weight of bias 1.
            MeshWeightRecord madeUp;
            madeUp.bias = 1.0f;
            out.weights.assign(static_cast<size_t>(weights), madeUp);
        }
    }
    file.joints.reserve(static_cast<size_t>(joints));
    // One record is written for each counted joint; those beyond the skinning data keep the
    // initial values, so the numbering that parent refers to does not shift.
    for (int j = 0; j < joints; ++j) {
        BinaryJointRecord r = BinaryJointRecordInit();
        if (skin && j < static_cast<int>(skin->joints.size())) {
            const MeshJointRecord& joint = skin->joints[j];
            // The wide name narrowed; the narrow name is not consulted, so a mesh read from a binary
            // file (no wide names) is written with empty names.
            NameCopy(r.name, AnimationNameNarrow(joint.wideName));
            r.parent = joint.parent;
            std::memcpy(r.position, &joint.position, sizeof(r.position));
            std::memcpy(r.orientation, &joint.orientation, sizeof(r.orientation));
            std::memcpy(r.worldPosition, &joint.worldPosition, sizeof(r.worldPosition));
            std::memcpy(r.worldOrientation, &joint.worldOrientation, sizeof(r.worldOrientation));
        }
        file.joints.push_back(r);
    }
    // Everything is encoded in memory before the file is touched.
    const std::vector<uint8_t> bytes = MeshBinaryEncode(file);
    const std::string name = MeshBinaryFileName(path);
    win32::ReplaceFile(name.c_str(), bytes.data(), bytes.size());
}

namespace {

// The binary reader; vertexCopies gives every mesh it builds room for that many copies of its
// vertices and triangles (cloth source meshes take two).
MD5MESH* MeshFromBinaryRead(char* path, int vertexCopies) {
    // The test is on the path as given, while the data comes from the name made by
    // MeshBinaryFileName. A missing file returns null silently; one that can't be read or decoded
    // shows a message first.
    if (!iFileExists(path)) return nullptr;
    const std::string given = path;
    const std::string name = MeshBinaryFileName(path);
    std::string bytes;
    MeshBinaryFile file;
    if (!win32::ReadWholeFile(name.c_str(), bytes) ||
        !MeshBinaryDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file)) {
        char text[1024];
        StringFormat(text, "can't read file\n%s", given.c_str());
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    // The decoded file holds its own data, so the raw bytes are freed before the meshes take their
    // memory. MeshBinaryFile must never point into them.
    bytes.clear();
    bytes.shrink_to_fit();

    // Turns one decoded part into an engine mesh. A part without vertices gives null, like a
    // failed creation.
    auto build = [vertexCopies](const MeshBinaryPart& part) {
        std::vector<MESHVERTEX> vertices(part.vertices.size());
        std::transform(part.vertices.begin(), part.vertices.end(), vertices.begin(), FromRecord);
        std::vector<MESHFACE> faces(part.faces.size());
        if (!faces.empty()) std::memcpy(faces.data(), part.faces.data(), faces.size() * sizeof(MESHFACE));
        return MeshFromBinaryBuffersCreate(vertices.data(), static_cast<int>(vertices.size()), faces.data(),
                                           static_cast<int>(faces.size()), vertexCopies);
    };
    const int parts = static_cast<int>(file.parts.size());
    const int joints = static_cast<int>(file.joints.size());
    // Needs at least one part, which a successful decode has to guarantee.
    MD5MESH* mesh = build(file.parts[0]);
    MeshRecord* m = MeshGet(mesh);
    if (!m) return mesh;
    const int slot = MeshSlot(mesh);
    m->jointNamesNarrow = 1;
    m->name = given;
    m->partCount = parts;
    m->isSubPart = 0;
    // The weight counts, here and for the sub-parts, must be read before the skinning loop below
    // moves the weight arrays out of the file.
    m->weightCount = static_cast<int>(file.parts[0].weights.size());

    // A part whose creation fails (table full) keeps a null entry and nothing else.
    std::vector<int> subParts;
    for (int p = 1; p < parts; ++p) {
        MD5MESH* partHandle = build(file.parts[p]);
        MeshRecord* part = MeshGet(partHandle);
        // Entry p - 1 is filled even on failure, so the box loop below can use the same index.
        subParts.push_back(part ? MeshSlot(partHandle) : 0);
        if (!part) continue;
        char text[1024];
        StringFormat(text, "%s SubPart_id=%d", given.c_str(), p - 1);
        part->isSubPart = 1;
        part->parentMesh = slot;
        part->name = text;
        part->weightCount = static_cast<int>(file.parts[p].weights.size());
        part->jointNamesNarrow = 1;
    }
    m->subParts = subParts;

    // The notices go out before skinning data, boxes and bones exist; a receiver can rely on
    // names, parent links and the sub-part list only.
    MeshNoticeSend(MeshNotice::Built, slot);
    for (int part : subParts)
        if (part) MeshNoticeSend(MeshNotice::Built, part);

    MeshSkinningData& skin = MeshSkinningSet(slot);
    // Parts that could not be created hand over their arrays too, which keeps the index equal to
    // the part number that iMeshToBinarySave uses.
    for (MeshBinaryPart& part : file.parts) {
        skin.partWeightedVertices.push_back(std::move(part.weightedVertices));
        skin.partWeights.push_back(std::move(part.weights));
    }
    skin.joints.resize(static_cast<size_t>(joints));
    for (int j = 0; j < joints; ++j) {
        const BinaryJointRecord& r = file.joints[j];
        MeshJointRecord& joint = skin.joints[j];
        // strnlen stops at the end of the field, so a name that fills it without a closing zero is
        // still read correctly.
        joint.narrowName.assign(r.name, strnlen(r.name, sizeof(r.name)));
        joint.parent = r.parent;
        std::memcpy(&joint.position, r.position, sizeof(r.position));
        std::memcpy(&joint.orientation, r.orientation, sizeof(r.orientation));
        std::memcpy(&joint.worldPosition, r.worldPosition, sizeof(r.worldPosition));
        std::memcpy(&joint.worldOrientation, r.worldOrientation, sizeof(r.worldOrientation));
    }
    // The first instance starts with a copy of the joints, so this has to follow the loop that
    // fills them.
    skin.instanceJoints.assign(1, skin.joints);

    auto box = [](int owner, const std::string& boxName) {
        MeshRecord* o = MeshGet(owner);
        if (!o) return;
        const int b = MeshBoundingBoxCreate(o->aabbMin, o->aabbMax);
        o->boundingBoxMesh = b;
        if (MeshRecord* r = MeshGet(b)) r->name = boxName;
    };
    box(slot, given + " -BoundingBox-");
    for (int p = 1; p < parts; ++p) {
        if (!subParts[p - 1]) continue;
        char text[1024];
        StringFormat(text, "%s -BoundingBox- SubPart_id=%d", given.c_str(), p - 1);
        box(subParts[p - 1], text);
    }

    // Comes after the skinning joints are filled in. The joint count set here is also what
    // iMeshAnimationSetAdd compares an animation with.
    if (joints > 0) {
        m->jointCount = joints;
        m->animationSetCount = 0;
        MeshBonesCreate(slot);
    }
    return mesh;
}

} // namespace

MD5MESH* iMeshFromBinaryCreate(char* path) {
    return MeshFromBinaryRead(path, 1);
}

// The doubled room applies to the sub-parts as well, since they go through the same build step.
MD5MESH* MeshFromBinaryForClothCreate(char* path) {
    return MeshFromBinaryRead(path, 2);
}

MD5MESH* iMeshFromBinaryFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                      bool deleteExtracted) {
    // The extracted file is loaded like any other, so its path goes through MeshBinaryFileName
    // too.
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteExtracted,
                                  [](char* file) { return iMeshFromBinaryCreate(file); });
}
