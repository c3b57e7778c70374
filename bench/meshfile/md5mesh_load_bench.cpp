// Times iMeshCreate on a generated 500,000-triangle md5mesh (one joint, one weight a vertex) on
// the recording back end, beside Assimp's MD5 importer reading the same file with the
// post-processing that matches what the engine builds (normals and tangents).
#include "KestraneEngine2.h"
#include "support/bench_engine.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Vertices number 501 x 501 = 251,001, as neighbouring quads share their corners.
constexpr int kSide = 500; // 500 x 500 quads, two triangles each

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The format states each count ahead of its list, so the totals are worked out first. Vertices and
// weights are written in the same row order, which lets vertex i use weight i alone.
void WriteGrid(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const int verts = (kSide + 1) * (kSide + 1), tris = kSide * kSide * 2;
    out << "MD5Version 10\ncommandline \"\"\n\nnumJoints 1\nnumMeshes 1\n\n";
    out << "joints {\n\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n}\n\n";
    out << "mesh {\n\tshader \"grid\"\n\n\tnumverts " << verts << "\n";
    for (int y = 0, i = 0; y <= kSide; ++y)
        for (int x = 0; x <= kSide; ++x, ++i)
            out << "\tvert " << i << " ( " << x / float(kSide) << ' ' << y / float(kSide) << " ) " << i
                << " 1\n";
    out << "\n\tnumtris " << tris << "\n";
    for (int y = 0, t = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Rows are kSide + 1 vertices apart, so the quad at x = 0, y = 1 has a = 501, b = 502,
            // c = 1002, d = 1003. Both triangles share the diagonal from a to d.
            const int a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
            out << "\ttri " << t++ << ' ' << a << ' ' << c << ' ' << d << "\n";
            out << "\ttri " << t++ << ' ' << a << ' ' << d << ' ' << b << "\n";
        }
    out << "\n\tnumweights " << verts << "\n";
    // Each weight hangs on joint 0 with the full bias of 1. That joint sits at the origin
    // unrotated, so the weight's position is the vertex's position. The middle coordinate is a
    // small ripple that makes the normals differ: x = 1, y = 2 gives ( 1 0.02 2 ).
    for (int y = 0, i = 0; y <= kSide; ++y)
        for (int x = 0; x <= kSide; ++x, ++i)
            out << "\tweight " << i << " 0 1 ( " << x << ' ' << ((x * 7 + y * 3) % 11) * 0.01f << ' ' << y
                << " )\n";
    out << "}\n";
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and max raises that or a negative count to one
    // round, so both best times are always measured.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    bench::ScratchFolderEnter("ke2_bench_md5mesh");
    WriteGrid("grid.md5mesh");
    const auto bytes = std::filesystem::file_size("grid.md5mesh");

    if (!bench::EngineStart()) return 1;

    double engineBest = 1e30, assimpBest = 1e30;
    unsigned assimpFaces = 0;
    for (int r = 0; r < rounds; ++r) {
        // data() on a non-const string gives a writable char pointer. A new string each round
        // keeps any change to the buffer from reaching the next.
        std::string path = "grid.md5mesh";
        auto t0 = Clock::now();
        MD5MESH* mesh = iMeshCreate(path.data(), 0.0f);
        engineBest = std::min(engineBest, Ms(Clock::now() - t0));
        if (!mesh) {
            std::fprintf(stderr, "iMeshCreate failed\n");
            return 1;
        }
        // Outside the measured time, and done each round so that meshes do not pile up in memory
        // while Assimp is timed.
        iMeshDestroy(mesh);

        // The importer owns the scene it returns, so a fresh one each round frees the previous
        // scene, and the face count has to be read before the round ends.
        Assimp::Importer importer;
        t0 = Clock::now();
        // The left-handed flag also flips the texture coordinates and the winding, to match
        // Direct3D. Tangents are computed from normals, which the smooth-normal step supplies
        // because md5mesh files store none.
        const aiScene* scene =
            importer.ReadFile("grid.md5mesh", aiProcess_ConvertToLeftHanded | aiProcess_GenSmoothNormals |
                                                  aiProcess_CalcTangentSpace);
        assimpBest = std::min(assimpBest, Ms(Clock::now() - t0));
        if (!scene || scene->mNumMeshes == 0) {
            std::fprintf(stderr, "Assimp failed: %s\n", importer.GetErrorString());
            return 1;
        }
        // Printed next to the time, so the reader can check it against the 500,000 triangles
        // written.
        assimpFaces = scene->mMeshes[0]->mNumFaces;
    }
    std::printf("md5mesh of %d triangles (%.1f MB), best of %d rounds\n", kSide * kSide * 2, bytes / 1e6,
                rounds);
    std::printf("  engine iMeshCreate          %9.1f ms\n", engineBest);
    std::printf("  Assimp MD5 importer         %9.1f ms (%u faces)\n", assimpBest, assimpFaces);
    iKestraneEngine_Exit();
    // Best time over best time; below 1 means that the engine loads the file faster than Assimp.
    std::printf("ratio: %.2f\n", engineBest / assimpBest);
    return 0;
}
