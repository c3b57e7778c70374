// md5mesh files into meshes: bind pose, tangent space and joint-space weight vectors per block,
// the main mesh with its sub-parts, skinning data, box meshes, bones and default material; copies
// of loaded meshes; the from-zip loaders.
#include "core/helpers.h"
#include "core/zip.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "mesh/md5mesh.h"
#include "mesh/mesh_bones.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "meshmender/meshmender.h"
#include "win32/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Hamilton product of (x, y, z, w) quaternions.
D3DXQUATERNION Mul(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    // The order of the operands matters: Mul(a, b) and Mul(b, a) turn in different ways, and
    // Md5MeshBlockFinish uses both orders, one to pose a point and the other to undo it.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// This equals the inverse only for a quaternion of unit length; for other lengths the result must
// also be divided by the squared length.
D3DXQUATERNION Conjugate(const D3DXQUATERNION& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Takes the vector part of a rotated pure quaternion, drops w and scales it to length 1: (0, 3, 4)
// gives (0, 0.6, 0.8). A zero vector stays zero, since dividing by its length would give NaN.
void Normalized(const D3DXQUATERNION& q, float out[3]) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (len == 0.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    out[0] = q.x / len;
    out[1] = q.y / len;
    out[2] = q.z / len;
}

void ShowPathMessage(const char* format, const char* path) {
    char text[1024];
    StringFormat(text, format, path);
    ke2::ShowEngineMessage(text);
}

// The mesh of one block: computation off (the block holds its tangent space), no name or box.
MD5MESH* BlockMesh(Md5MeshBlock& block, int vertexCopies, float smoothing) {
    return iMeshFromBuffersCreate(block.vertices.data(), static_cast<int>(block.vertices.size()),
                                  block.faces.data(), static_cast<int>(block.faces.size()), false, false,
                                  false, vertexCopies, smoothing, false);
}

void BoxMeshCreate(int owner, const D3DXVECTOR3& min, const D3DXVECTOR3& max, const std::string& name) {
    MeshRecord* o = MeshGet(owner);
    if (!o) return;
    const int b = MeshBoundingBoxCreate(min, max);
    o->boundingBoxMesh = b;
    // The name is written only if the box has a record; the owner keeps the returned number either
    // way.
    if (MeshRecord* r = MeshGet(b)) r->name = name;
}

// Joins the three pieces, so "a.md5mesh", " SubPart_id=" and 0 give "a.md5mesh SubPart_id=0".
std::string SubPartName(const std::string& path, const char* middle, int index) {
    char text[1024];
    StringFormat(text, "%s%s%d", path.c_str(), middle, index);
    return text;
}

// The smoothing entry of block i: the list is read up to its first 0.0, and a block past its end
// takes the last entry (0 for an empty list).
float SmoothingEntry(const float* list, int block) {
    // With the list {0.5, 0.2, 0.0}, block 0 takes 0.5 and blocks 1 and 5 both take 0.2. The loop
    // has no length to go by, so the list must hold a 0.0 or at least one entry per block.
    float last = 0.0f;
    if (!list) return last;
    for (int k = 0; k <= block; ++k) {
        if (list[k] == 0.0f) break;
        last = list[k];
    }
    return last;
}

} // namespace

// Clamps to 0..1 and then maps x to 1 - 2x: 0 gives 1, 0.25 gives 0.5, and 1 or anything above it
// gives -1.
float Md5SmoothingCrease(float smoothing) {
    float x = (smoothing - 0.0f) / (1.0f - 0.0f);
    if (x > 1.0f) x = 1.0f;
    if (x < 0.0f) x = 0.0f;
    return 1.0f - x - x;
}

// Works in three steps that build on each other: bind positions from the weights, tangent space
// from the positions, then the vectors of each weight from the tangent space. Joint, weight and
// vertex indices are used unchecked, so the block must have passed the checks of Md5MeshParse. The
// entries of vertices and weightedVertices match by index throughout.
void Md5MeshBlockFinish(Md5MeshBlock& block, const std::vector<MeshJointRecord>& joints, float crease) {
    const size_t n = block.weightedVertices.size();
    block.vertices.assign(n, MESHVERTEX{});
    for (size_t i = 0; i < n; ++i) {
        const MeshWeightedVertexRecord& wv = block.weightedVertices[i];
        D3DXVECTOR3 position(0, 0, 0);
        for (int k = 0; k < wv.weightCount; ++k) {
            const MeshWeightRecord& w = block.weights[wv.firstWeight + k];
            const MeshJointRecord& j = joints[w.joint];
            const D3DXQUATERNION p(w.position[0], w.position[1], w.position[2], 0.0f);
            // The conjugate stands on the left, the same order that Turn uses in playback. With q
            // = (0, 0, 0.7071, -0.7071) the point (1, 0, 0) becomes (0, 1, 0). The conjugate
            // serves as the inverse because the parser rebuilds w for unit length.
            const D3DXQUATERNION r = Mul(Mul(Conjugate(j.orientation), p), j.orientation);
            // Each joint places the point on its own and the bias mixes the results: x values of 4
            // and 8 with biases 0.25 and 0.75 give 7. Biases are not rescaled to a sum of 1, and a
            // vertex without weights stays at the origin.
            position += (D3DXVECTOR3(r.x, r.y, r.z) + j.position) * w.bias;
        }
        MESHVERTEX& v = block.vertices[i];
        // Both positions start equal, so a new mesh shows no motion between them.
        v.position = v.previousPosition = position;
        v.u = wv.s;
        v.v = wv.t;
    }

    // Tangent space from the kit. Its split vertices and rewritten triangles are kept: with a crease
    // the file's shared corners cannot carry one normal per face, and a cube at smoothing 0 would
    // light as one smooth blob. A split copy takes copies of its source's weights, so that each
    // copy keeps its own joint-space vectors; past eight times the file's weights (a file whose
    // heavily weighted vertex meets many faces) the copies share their source's weights instead.
    std::vector<meshmender::Vertex> list(n);
    for (size_t i = 0; i < n; ++i) {
        const MESHVERTEX& v = block.vertices[i];
        list[i].pos = {v.position.x, v.position.y, v.position.z};
        list[i].s = v.u;
        list[i].t = v.v;
    }
    std::vector<uint32_t> indices;
    indices.reserve(block.faces.size() * 3);
    for (const MESHFACE& f : block.faces)
        indices.insert(indices.end(), f.index, f.index + 3);
    meshmender::Options options;
    options.minNormalsCreaseCosAngle = crease;
    // -1 is the lowest cosine there is, so no angle between tangents or binormals counts as a
    // crease; only the normals follow the caller's value.
    options.minTangentsCreaseCosAngle = -1.0f;
    options.minBinormalsCreaseCosAngle = -1.0f;
    options.weightNormalsByArea = 1.0f;
    std::vector<uint32_t> mapping;
    // The index count must be unchanged because the new indices are written back face by face
    // below. If the result is not taken, the block keeps the file's vertices and triangles.
    if (meshmender::Mend(list, indices, mapping, options) && indices.size() == block.faces.size() * 3) {
        // The limit includes the file's own weights, hence nine: a block with 100 weights may grow
        // to 900, of which 800 are copies.
        const size_t weightLimit = block.weights.size() * 9;
        // Entries below n keep their places; those from n on are split copies, and mapping gives
        // the vertex each one came from.
        for (size_t i = n; i < list.size(); ++i) {
            // This is a copy and not a reference, because push_back on the same vector may move
            // its elements.
            MeshWeightedVertexRecord wv = block.weightedVertices[mapping[i]];
            if (block.weights.size() + size_t(std::max(wv.weightCount, 0)) <= weightLimit) {
                // Taken before the pushes, so that the copied weights form one unbroken run
                // starting here, as firstWeight and weightCount require.
                const int first = static_cast<int>(block.weights.size());
                for (int k = 0; k < wv.weightCount; ++k)
                    block.weights.push_back(block.weights[size_t(wv.firstWeight + k)]);
                wv.firstWeight = first;
            }
            block.weightedVertices.push_back(wv);
            block.vertices.push_back(block.vertices[mapping[i]]);
        }
        for (size_t f = 0; f < block.faces.size(); ++f)
            for (int c = 0; c < 3; ++c)
                block.faces[f].index[c] = indices[f * 3 + c];
    }
    // Both sizes bound the loop because the two lists need not be equally long when the result
    // above was not taken.
    for (size_t i = 0; i < block.vertices.size() && i < list.size(); ++i) {
        MESHVERTEX& v = block.vertices[i];
        const meshmender::Vertex& k = list[i];
        v.normal = {k.normal.x, k.normal.y, k.normal.z};
        v.u = k.s;
        v.v = k.t;
        v.tangent = {k.tangent.x, k.tangent.y, k.tangent.z};
        v.tangentW = 1.0f;
        v.binormal = {k.binormal.x, k.binormal.y, k.binormal.z};
    }

    // Each weight's vectors in its joint's space (a weight shared by vertices keeps the last).
    for (size_t i = 0; i < block.vertices.size(); ++i) {
        const MeshWeightedVertexRecord& wv = block.weightedVertices[i];
        const MESHVERTEX& v = block.vertices[i];
        // The bias is left out here: each weight stores the full direction, and PartSkin applies
        // the bias when it sums them.
        for (int k = 0; k < wv.weightCount; ++k) {
            MeshWeightRecord& w = block.weights[wv.firstWeight + k];
            const D3DXQUATERNION& q = joints[w.joint].orientation;
            const float lengthSq = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
            D3DXQUATERNION inverse(0, 0, 0, 0);
            // For a quaternion of almost no length the inverse stays zero. The products are then
            // zero too and Normalized returns zeros, where the division would have given huge or
            // infinite values.
            if (lengthSq > 1.1920929e-7f) {
                const D3DXQUATERNION c = Conjugate(q);
                inverse = {c.x / lengthSq, c.y / lengthSq, c.z / lengthSq, c.w / lengthSq};
            }
            auto toJoint = [&](const D3DXVECTOR3& vec, float out[3]) {
                // This is the reverse order of the bind rotation, q on the left, so it takes a
                // vector from mesh space into joint space. Turn brings it back during skinning.
                Normalized(Mul(Mul(q, D3DXQUATERNION(vec.x, vec.y, vec.z, 0.0f)), inverse), out);
            };
            toJoint(v.normal, w.normal);
            toJoint(v.tangent, w.tangent);
            toJoint(v.binormal, w.binormal);
        }
    }
}

// Block 0 becomes the main mesh and the one whose handle is returned; the other blocks become its
// sub-parts. smoothingFor feeds the mesh creation, while creaseFor feeds the tangent space and the
// smoothing field of the record.
MD5MESH* Md5MeshLoad(const char* pathArg, const std::function<float(int)>& smoothingFor,
                     const std::function<float(int)>& creaseFor, const Md5MeshBuildOptions& options) {
    std::string path = pathArg ? pathArg : "";
    if (!iFileExists(path.data())) {
        ShowPathMessage("file not found\n%s", path.c_str());
        return nullptr;
    }
    std::string bytes;
    Md5MeshFile file;
    if (!win32::ReadWholeFile(path.c_str(), bytes) || !Md5MeshParse(bytes, file)) {
        ShowPathMessage("can't read file\n%s", path.c_str());
        return nullptr;
    }
    // The file's text is no longer needed, as the parsed data holds no views into it; it is
    // released before the meshes take their own memory.
    bytes.clear();
    bytes.shrink_to_fit();
    const int parts = static_cast<int>(file.blocks.size());
    for (int i = 0; i < parts; ++i)
        Md5MeshBlockFinish(file.blocks[i], file.joints, creaseFor(i));

    // Block 0 exists here, because the parser accepts only files with at least one mesh block.
    MD5MESH* mesh = BlockMesh(file.blocks[0], options.vertexCopies, smoothingFor(0));
    MeshRecord* m = MeshGet(mesh);
    if (!m) return nullptr;
    const int slot = MeshSlot(mesh);
    m->name = path;
    m->partCount = parts;
    m->isSubPart = 0;
    // The field takes the crease cosine, not the 0..1 smoothing: iMeshCreate with 0.25 stores 0.5.
    if (options.writeSmoothing) m->smoothing = creaseFor(0);
    // Read before the weights are moved into the skinning data below, and after the split copies
    // were added, so it counts those as well.
    m->weightCount = static_cast<int>(file.blocks[0].weights.size());

    // A part whose creation fails (table full) keeps a null entry and nothing else.
    std::vector<int> subParts;
    for (int i = 1; i < parts; ++i) {
        MD5MESH* handle = BlockMesh(file.blocks[i], options.vertexCopies, smoothingFor(i));
        MeshRecord* part = MeshGet(handle);
        // Entry i - 1 stands for block i. The zero of a failed part has to stay in the list,
        // because MeshSkin pairs subParts[p - 1] with the weights of part p.
        subParts.push_back(part ? MeshSlot(handle) : 0);
        if (!part) continue;
        part->isSubPart = 1;
        part->parentMesh = slot;
        if (options.writeSmoothing) part->smoothing = creaseFor(i);
        part->name = SubPartName(path, " SubPart_id=", i - 1);
        part->weightCount = static_cast<int>(file.blocks[i].weights.size());
    }
    m = MeshGet(slot);
    m->subParts = subParts;

    // Sent once names, parents and the part list are linked, the main mesh first. Skinning data,
    // boxes and bones are set up only after this point.
    MeshNoticeSend(MeshNotice::Built, slot);
    for (int part : subParts)
        if (part) MeshNoticeSend(MeshNotice::Built, part);

    MeshSkinningData& skin = MeshSkinningSet(slot);
    // The vectors are moved, so the blocks hold no weights from here on. A block whose mesh failed
    // still adds its entry, which keeps the index equal to the block number.
    for (Md5MeshBlock& block : file.blocks) {
        skin.partWeightedVertices.push_back(std::move(block.weightedVertices));
        skin.partWeights.push_back(std::move(block.weights));
    }
    // Copied and not moved, because file.joints is read again below to decide on the bones.
    skin.joints = file.joints;
    skin.instanceJoints.assign(1, file.joints);

    BoxMeshCreate(slot, m->aabbMin, m->aabbMax, path + " -BoundingBox-");
    for (int i = 1; i < parts; ++i)
        if (const MeshRecord* part = MeshGet(subParts[i - 1]))
            BoxMeshCreate(subParts[i - 1], part->aabbMin, part->aabbMax,
                          SubPartName(path, " -BoundingBox- SubPart_id=", i - 1));

    m = MeshGet(slot);
    if (!file.joints.empty()) {
        m->jointCount = static_cast<int>(file.joints.size());
        m->animationSetCount = 0;
        MeshBonesCreate(slot);
    }
    return MeshHandle(slot);
}

MD5MESH* iMeshCreate(char* path, float smoothing) {
    const float x = smoothing, crease = Md5SmoothingCrease(smoothing);
    return Md5MeshLoad(
        path, [x](int) { return x; }, [crease](int) { return crease; }, {});
}

// The caller's list is read again for each block, so it must stay valid until the load returns.
MD5MESH* iMeshCreateEx(char* path, float* smoothing) {
    return Md5MeshLoad(
        path, [smoothing](int i) { return std::clamp(SmoothingEntry(smoothing, i), 0.0f, 1.0f); },
        [smoothing](int i) { return Md5SmoothingCrease(SmoothingEntry(smoothing, i)); }, {});
}

// Smoothing 1 and crease -1 belong together: Md5SmoothingCrease(1) is -1, at which no angle splits
// a normal. The smoothing field keeps what the mesh creation gave it.
MD5MESH* MeshForClothCreate(char* path) {
    Md5MeshBuildOptions options;
    options.vertexCopies = 2;
    options.writeSmoothing = false;
    return Md5MeshLoad(
        path, [](int) { return 1.0f; }, [](int) { return -1.0f; }, options);
}

// Accepts main meshes only: a null handle reports error 000, a handle without a record or a
// sub-part reports 001. Parts are copied along with their main mesh and linked to the new one.
MD5MESH* iMeshFromMeshCreate(MD5MESH* source) {
    if (!source) {
        ke2::ShowEngineMessage("iMeshFromMeshCreate: error 000");
        return nullptr;
    }
    const MeshRecord* s = MeshGet(source);
    if (!s || s->isSubPart) {
        ke2::ShowEngineMessage("iMeshFromMeshCreate: error 001");
        return nullptr;
    }
    const int sourceSlot = MeshSlot(source);
    // Copies the geometry and the smoothing into locals first, so the source's record is not
    // needed once the new mesh is being created. Returns slot 0 when the source is gone or the
    // creation fails.
    auto copyOf = [](int from) -> int {
        MeshRecord* f = MeshGet(from);
        if (!f) return 0;
        std::vector<MESHVERTEX> vertices(
            f->vertices.begin(), f->vertices.begin() + std::min<size_t>(f->vertexCount, f->vertices.size()));
        std::vector<MESHFACE> faces(f->faces.begin(),
                                    f->faces.begin() + std::min<size_t>(f->faceCount, f->faces.size()));
        const float smoothing = f->smoothing;
        MD5MESH* h =
            iMeshFromBuffersCreate(vertices.data(), static_cast<int>(vertices.size()), faces.data(),
                                   static_cast<int>(faces.size()), false, false, false, 1, smoothing, false);
        return MeshGet(h) ? MeshSlot(h) : 0;
    };
    const int slot = copyOf(sourceSlot);
    if (!slot) return nullptr;
    {
        MeshRecord& m = gMeshTable.Slot(slot);
        const MeshRecord& src = gMeshTable.Slot(sourceSlot);
        m.name = src.name;
        m.partCount = src.partCount;
        m.isSubPart = 0;
        m.weightCount = src.weightCount;
        m.jointNamesNarrow = src.jointNamesNarrow;
    }
    // A copy of the list, since meshes are added to the table while it is walked and it is needed
    // again for the boxes.
    const std::vector<int> sourceParts = gMeshTable.Slot(sourceSlot).subParts;
    std::vector<int> subParts;
    for (int sp : sourceParts) {
        // A missing or failed part becomes 0 and keeps its place, so subParts[i] still answers to
        // sourceParts[i].
        const int part = MeshGet(sp) ? copyOf(sp) : 0;
        subParts.push_back(part);
        if (!part) continue;
        MeshRecord& p = gMeshTable.Slot(part);
        const MeshRecord& src = gMeshTable.Slot(sp);
        p.isSubPart = 1;
        p.parentMesh = slot;
        p.name = src.name;
        p.weightCount = src.weightCount;
        p.jointNamesNarrow = src.jointNamesNarrow;
    }
    gMeshTable.Slot(slot).subParts = subParts;
    MeshNoticeSend(MeshNotice::Built, slot);
    for (int part : subParts)
        if (part) MeshNoticeSend(MeshNotice::Built, part);

    if (const MeshSkinningData* from = MeshSkinningGet(sourceSlot)) {
        MeshSkinningData copy = *from; // the source keeps its own
        MeshSkinningData& to = MeshSkinningSet(slot);
        copy.owner = slot;
        // Without this, resize(1) on an empty list would add an instance with no joints at all.
        if (copy.instanceJoints.empty()) copy.instanceJoints.push_back(copy.joints);
        copy.instanceJoints.resize(1); // the copy has no imposters
        to = std::move(copy);
    }

    // The box is built from the copy's own bounds; only its name comes from the source's box, and
    // it is empty if the source has none.
    auto box = [](int owner, int from) {
        const MeshRecord* f = MeshGet(from);
        const MeshRecord* o = MeshGet(owner);
        if (!f || !o) return;
        const MeshRecord* fromBox = MeshGet(f->boundingBoxMesh);
        BoxMeshCreate(owner, o->aabbMin, o->aabbMax, fromBox ? fromBox->name : std::string());
    };
    box(slot, sourceSlot);
    for (size_t i = 0; i < subParts.size(); ++i)
        if (subParts[i]) box(subParts[i], sourceParts[i]);

    MeshRecord& m = gMeshTable.Slot(slot);
    const int joints = gMeshTable.Slot(sourceSlot).jointCount;
    if (joints > 0 && MeshSkinningGet(slot)) {
        m.jointCount = joints;
        m.animationSetCount = 0;
        MeshBonesCreate(slot);
    }
    return MeshHandle(slot);
}

MD5MESH* MeshZipItemLoad(char* archivePath, char* itemName, char* extension, char* password, bool deleteAfter,
                         const std::function<MD5MESH*(char*)>& load) {
    return ke2::ZipExtractAndLoad(archivePath, itemName, extension, password, deleteAfter, load);
}

MD5MESH* iMeshFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                            bool deleteAfter, float smoothing) {
    return MeshZipItemLoad(archivePath, itemName, extension, password, deleteAfter,
                           [smoothing](char* path) { return iMeshCreate(path, smoothing); });
}

MD5MESH* iMeshFromZipCreateEx(char* archivePath, char* itemName, char* extension, char* password,
                              bool deleteAfter, float* smoothing) {
    return MeshZipItemLoad(archivePath, itemName, extension, password, deleteAfter,
                           [smoothing](char* path) { return iMeshCreateEx(path, smoothing); });
}
