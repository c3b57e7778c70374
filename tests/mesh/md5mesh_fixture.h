// Small md5mesh files for the reader's tests (a two-block skinned mesh and a text builder) and a
// one-member zip writer for the from-zip loaders.
#pragma once
#include "mesh/mesh_fixture.h"

#include <string>

namespace md5test {

// Two joints ("root" at the origin, "arm bone" at file (2, 0, 5), both unrotated) and two blocks:
// block 0 a quad in the file's z = 3 plane on the root (a horizontal quad at engine y = 3), block 1
// one triangle whose first vertex sits half on each joint.
inline std::string TwoBlockMesh() {
    return "MD5Version 10\n"
           "commandline \"export -x\"\n"
           "\n"
           "numJoints 2\n"
           "numMeshes 2\n"
           "\n"
           "joints {\n"
           "\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\t\t// the root\n"
           "\t\"arm bone\"\t0 ( 2 0 5 ) ( 0 0 0 )\t\t// \xe9l\xe8ve \xff\n"
           "}\n"
           "\n"
           "mesh {\n"
           "\tshader \"skin\"\n"
           "\tnumverts 4\n"
           "\tvert 0 ( 0 1 ) 0 1\n"
           "\tvert 1 ( 1 1 ) 1 1\n"
           "\tvert 2 ( 1 0 ) 2 1\n"
           "\tvert 3 ( 0 0 ) 3 1\n"
           "\n"
           "\tnumtris 2\n"
           "\ttri 0 0 1 2\n"
           "\ttri 1 0 2 3\n"
           "\n"
           "\tnumweights 4\n"
           "\tweight 0 0 1 ( 0 0 3 )\n"
           "\tweight 1 0 1 ( 1 0 3 )\n"
           "\tweight 2 0 1 ( 1 1 3 )\n"
           "\tweight 3 0 1 ( 0 1 3 )\n"
           "}\n"
           "\n"
           "mesh {\n"
           "\tshader \"other\"\n"
           "\tnumverts 3\n"
           "\tvert 0 ( 0 0 ) 0 2\n"
           "\tvert 1 ( 1 0 ) 2 1\n"
           "\tvert 2 ( 0 1 ) 3 1\n"
           "\tnumtris 1\n"
           "\ttri 0 0 1 2\n"
           "\tnumweights 4\n"
           "\tweight 0 0 0.5 ( 0 0 0 )\n"
           "\tweight 1 1 0.5 ( 0 0 0 )\n"
           "\tweight 2 1 1 ( 1 0 0 )\n"
           "\tweight 3 1 1 ( 0 1 0 )\n"
           "}\n";
}

// One block on one joint: a triangle; `joints` and `block` replace the defaults.
inline std::string OneBlockMesh(const std::string& joints = "\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n",
                                int jointCount = 1,
                                const std::string& block = "\tnumverts 3\n"
                                                           "\tvert 0 ( 0 0 ) 0 1\n"
                                                           "\tvert 1 ( 1 0 ) 1 1\n"
                                                           "\tvert 2 ( 0 1 ) 2 1\n"
                                                           "\tnumtris 1\n"
                                                           "\ttri 0 0 1 2\n"
                                                           "\tnumweights 3\n"
                                                           "\tweight 0 0 1 ( 0 0 0 )\n"
                                                           "\tweight 1 0 1 ( 1 0 0 )\n"
                                                           "\tweight 2 0 1 ( 0 1 0 )\n") {
    return "MD5Version 10\nnumJoints " + std::to_string(jointCount) + "\nnumMeshes 1\njoints {\n" + joints +
           "}\nmesh {\n" + block + "}\n";
}

} // namespace md5test
