// Import through Assimp: every mesh of the file becomes one engine mesh (the first the returned
// main mesh, the others its sub-parts), from positions, the first texture channel and triangles.
#include "core/helpers.h"
#include "ke2_core.h"
#include "ke2_files.h"
#include "mesh/md5mesh.h"
#include "mesh/mesh_notice.h"
#include "mesh/mesh_record.h"
#include "win32/files.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <string>
#include <vector>

namespace {

// A mesh without a first texture channel leaves its vertices at these defaults, u 0 and v 1.
struct AssimpImportVertex {
    D3DXVECTOR3 position{0, 0, 0};
    float u = 0.0f, v = 1.0f;
};

// Each face index is below vertices.size(); AssimpSceneRead drops the triangles that break this.
struct AssimpImportMesh {
    std::vector<AssimpImportVertex> vertices;
    std::vector<MESHFACE> faces;
};

// Kept in the order of the scene: entry 0 becomes the main mesh and entry i sub-part i - 1. An
// empty list means there is nothing to build.
struct AssimpImportBuffers {
    std::vector<AssimpImportMesh> meshes;
};

// Failure shows only as an empty list. A missing file is silent here, a failed read shows Assimp's
// error text, and an exception drops the meshes gathered so far.
void AssimpSceneRead(AssimpImportBuffers& buffers, const std::string& path) {
    std::string p = path;
    if (!iFileExists(p.data())) return;
    try {
        Assimp::Importer importer;
        importer.SetPropertyFloat("PP_GSN_MAX_SMOOTHING_ANGLE", 89.999f);
        importer.SetPropertyFloat("PP_LBW_MAX_WEIGHTS", 100.0f);
        // The scene belongs to the importer and dies with it, so everything needed is copied out
        // below. The flag flips handedness, texture v and winding together, but does not
        // triangulate, so polygons can still reach the face loop.
        const aiScene* scene =
            importer.ReadFile(win32::NativePath(path.c_str()), aiProcess_ConvertToLeftHanded);
        if (!scene) {
            char text[1024];
            StringFormat(text, "%s\n%s", path.c_str(), importer.GetErrorString());
            ke2::ShowEngineMessage(text);
            return;
        }
        if (!scene->mMeshes) return;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
            const aiMesh* in = scene->mMeshes[i];
            AssimpImportMesh out;
            out.vertices.resize(in->mNumVertices);
            for (unsigned k = 0; k < in->mNumVertices; ++k) {
                const aiVector3D& p3 = in->mVertices[k];
                // Vertex k stays vertex k, which lets the face indices be taken over unchanged.
                out.vertices[k].position = {p3.x, p3.y, p3.z};
                if (in->mTextureCoords[0]) {
                    out.vertices[k].u = in->mTextureCoords[0][k].x;
                    out.vertices[k].v = in->mTextureCoords[0][k].y;
                }
            }
            // Points and lines have no triangle; polygons keep their first three corners.
            for (unsigned f = 0; f < in->mNumFaces; ++f) {
                const aiFace& face = in->mFaces[f];
                if (face.mNumIndices < 3) continue;
                MESHFACE t{{face.mIndices[0], face.mIndices[1], face.mIndices[2]}};
                // With 4 vertices the valid indices are 0 to 3, so a triangle 1, 2, 4 is dropped
                // instead of pointing past the array.
                if (t.index[0] >= in->mNumVertices || t.index[1] >= in->mNumVertices ||
                    t.index[2] >= in->mNumVertices)
                    continue;
                out.faces.push_back(t);
            }
            // Meshes left without triangles or vertices are added too, so positions in the list
            // keep matching the scene's mesh numbers.
            buffers.meshes.push_back(std::move(out));
        }
    } catch (...) {
        buffers.meshes.clear(); // nothing of a failed import is kept
    }
}

// Position and previous position start equal, and vertex fields not set here stay zero. Vertices
// and faces are copied because creation takes writable pointers and the import buffers are const.
MD5MESH* PartCreate(const AssimpImportMesh& in, float smoothing) {
    std::vector<MESHVERTEX> vertices(in.vertices.size(), MESHVERTEX{});
    for (size_t k = 0; k < vertices.size(); ++k) {
        vertices[k].position = vertices[k].previousPosition = in.vertices[k].position;
        vertices[k].u = in.vertices[k].u;
        vertices[k].v = in.vertices[k].v;
    }
    std::vector<MESHFACE> faces = in.faces;
    return iMeshFromBuffersCreate(vertices.data(), static_cast<int>(vertices.size()), faces.data(),
                                  static_cast<int>(faces.size()), true, true, true, 1, smoothing, false);
}

void BoxCreate(int owner, const std::string& name) {
    MeshRecord* o = MeshGet(owner);
    if (!o) return;
    const int b = MeshBoundingBoxCreate(o->aabbMin, o->aabbMax);
    // The owner keeps the box's slot whether or not a record came of it; only the name depends on
    // the record.
    o->boundingBoxMesh = b;
    if (MeshRecord* r = MeshGet(b)) r->name = name;
}

} // namespace

// Builds in a fixed order: geometry, then names and links, then the Built notices, the skinning
// arrays and the boxes. A null path is treated as an empty one. Returns null if the main mesh
// can't be made, while a failed sub-part does not stop the import.
MD5MESH* iMeshFromAssimpCreate(char* pathArg, float smoothing) {
    const std::string path = pathArg ? pathArg : "";
    std::string p = path;
    if (!iFileExists(p.data())) {
        char text[1024];
        StringFormat(text, "file not found\n%s", path.c_str());
        ke2::ShowEngineMessage(text);
        return nullptr;
    }
    // Creation gets smoothing held to 0 to 1, so 1.4 becomes 1; the crease is worked out from the
    // argument as passed.
    float x = smoothing;
    if (x > 1.0f) x = 1.0f;
    if (x < 0.0f) x = 0.0f;
    const float crease = Md5SmoothingCrease(smoothing);

    AssimpImportBuffers buffers;
    AssimpSceneRead(buffers, path);
    // No mesh to build from (a read failure after its message, or a scene without meshes).
    if (buffers.meshes.empty() || buffers.meshes[0].vertices.empty()) return nullptr;
    const int parts = static_cast<int>(buffers.meshes.size());

    MD5MESH* mesh = PartCreate(buffers.meshes[0], x);
    if (!MeshGet(mesh)) return nullptr;
    const int slot = MeshSlot(mesh);
    {
        MeshRecord& m = gMeshTable.Slot(slot);
        m.name = path;
        // Counts every mesh of the scene, also those whose creation fails below, so it stays one
        // more than the length of subParts.
        m.partCount = parts;
        m.isSubPart = 0;
        m.smoothing = crease;
        m.weightCount = 1;
    }
    // A part whose creation fails (table full, or no vertices) keeps a null entry and nothing else.
    std::vector<int> subParts;
    // Numbers shift by one: scene mesh 1 goes to subParts[0] and is named SubPart_id=0.
    for (int i = 1; i < parts; ++i) {
        MD5MESH* h = buffers.meshes[i].vertices.empty() ? nullptr : PartCreate(buffers.meshes[i], x);
        MeshRecord* part = MeshGet(h);
        subParts.push_back(part ? MeshSlot(h) : 0);
        if (!part) continue;
        char text[1024];
        StringFormat(text, "%s SubPart_id=%d", path.c_str(), i - 1);
        part->name = text;
        part->isSubPart = 1;
        part->parentMesh = slot;
        part->smoothing = crease;
        part->weightCount = 1;
    }
    gMeshTable.Slot(slot).subParts = subParts;
    // Sent once names, parent links and the sub-part list are in place, so a receiver can follow
    // them. Skinning data and boxes are not there yet.
    MeshNoticeSend(MeshNotice::Built, slot);
    for (int part : subParts)
        if (part) MeshNoticeSend(MeshNotice::Built, part);

    // Skinning arrays in the md5 layout, with no meaning: no joints.
    MeshSkinningData& skin = MeshSkinningSet(slot);
    // Failed parts get entries as well, so index i means the same part here as in the import
    // buffers.
    for (int i = 0; i < parts; ++i) {
        skin.partWeightedVertices.emplace_back(buffers.meshes[i].vertices.size(), MeshWeightedVertexRecord());
        skin.partWeights.emplace_back(buffers.meshes[i].faces.size(), MeshWeightRecord());
    }
    skin.joints.assign(1, MeshJointRecord());
    skin.instanceJoints.assign(1, skin.joints);

    BoxCreate(slot, path + " -BoundingBox-");
    for (int i = 1; i < parts; ++i) {
        // Slot 0 marks a part that was not created, so it has no bounds to box.
        if (!subParts[i - 1]) continue;
        char text[1024];
        StringFormat(text, "%s -BoundingBox- SubPart_id=%d", path.c_str(), i - 1);
        BoxCreate(subParts[i - 1], text);
    }
    return MeshHandle(slot);
}

MD5MESH* iMeshFromAssimpFromZipCreate(char* archivePath, char* itemName, char* extension, char* password,
                                      bool deleteAfter, float smoothing) {
    // The loader passes on only a path, so smoothing travels in the capture.
    return MeshZipItemLoad(archivePath, itemName, extension, password, deleteAfter,
                           [smoothing](char* path) { return iMeshFromAssimpCreate(path, smoothing); });
}
