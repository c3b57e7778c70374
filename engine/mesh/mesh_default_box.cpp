// The default box: a small primitive loaded once at the end of the set-up, kept out of sight.
#include "ke2_materials.h"
#include "mesh/mesh_binary.h"
#include "mesh/services.h"

void MeshDefaultBoxCreate() {
    char path[] = "_res\\default\\Primitives\\Box\\box.bin";
    gDefaultBoxMesh = iMeshFromBinaryCreate(path);
    iMeshShaderEmissiveSet(gDefaultBoxMesh, true);
    D3DXVECTOR3 location(11000.0f, 11000.0f, 11000.0f), scale(0.1f, 0.1f, 0.1f);
    iMeshLocationSet(gDefaultBoxMesh, &location, false);
    iMeshScaleSet(gDefaultBoxMesh, &scale, false);
    iMeshShow(gDefaultBoxMesh, false);
}
