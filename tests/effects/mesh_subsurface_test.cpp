// Sub-surface objects: the five creates flag their mesh, give it and its sub-parts the emissive
// material, keep or check the thickness texture, make the thickness map once and, for the zip
// variants, delete only the file they extracted. Also the emissive set itself, the smooth default
// that leaves sub-surface objects alone, and the default box's material.
#include "d3d11/backend.h"
#include "effects/subsurface_thickness_map.h"
#include "materials/mesh_material_defaults.h"
#include "mesh/md5mesh_fixture.h"
#include "mesh/mesh_binary.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <filesystem>
#include <functional>

using meshtest::MeshTest;
using meshtest::Zip;

namespace {

// A handle of a 2D texture slot that holds no texture.
TEXTURE2D* const kDeadTexture = reinterpret_cast<TEXTURE2D*>(intptr_t{900});

// Every path here is relative to the test's working directory. The fixture keeps an ordinary mesh
// as the copy source, and that mesh must stay unflagged so that tests can compare it with the
// objects they create.
class SubSurfaceTest : public MeshTest {
  protected:
    // The steps build on each other: the text mesh is loaded, the loaded mesh is saved as
    // bike.bin, and that file's bytes go into the second zip. The zips sit in pack, so extraction
    // writes there and never touches the root bike.md5mesh that the plain create reads.
    void SetUp() override {
        MeshTest::SetUp();
        WriteFile("bike.md5mesh", md5test::TwoBlockMesh());
        source_ = iMeshCreate(path_, 1.0f);
        ASSERT_NE(MeshGet(source_), nullptr);
        iMeshToBinarySave(source_, path_); // bike.bin
        std::filesystem::create_directories("pack");
        Zip("pack/meshes.zip", "bike.md5mesh", md5test::TwoBlockMesh());
        Zip("pack/bins.zip", "bike.bin", ReadFile("bike.bin"));
    }

    // Hides the five different signatures behind one call that takes only the texture, so a test
    // can run the same checks over each way of creating an object.
    struct Creator {
        const char* name;
        std::function<MD5MESH*(TEXTURE2D*)> create;
        bool storesAnyTexture; // else only a live texture
    };
    // The lambdas capture this and read the fixture's path arrays when called, so the list must
    // not outlive the fixture. Both zip entries pass true for deletion, so a round leaves no
    // extracted file in pack for the next one to find.
    std::vector<Creator> Creators() {
        return {
            {"plain", [this](TEXTURE2D* t) { return iMeshSubSurfaceObjectCreate(path_, t, 1.0f); }, true},
            {"from mesh", [this](TEXTURE2D* t) { return iMeshSubSurfaceObjectFromMeshCreate(source_, t); },
             false},
            {"from zip",
             [this](TEXTURE2D* t) {
                 return iMeshSubSurfaceObjectFromZipCreate(meshZip_, item_, md5Ext_, nullptr, true, t, 1.0f);
             },
             false},
            {"from binary", [this](TEXTURE2D* t) { return iMeshSubSurfaceObjectFromBinaryCreate(bin_, t); },
             true},
            {"from binary zip",
             [this](TEXTURE2D* t) {
                 return iMeshSubSurfaceObjectFromBinaryFromZipCreate(binZip_, item_, binExt_, nullptr, true,
                                                                     t);
             },
             false},
        };
    }

    // Released slots below the high-water mark are skipped because MeshGet gives null for them.
    // Sub-parts hold slots of their own, so the fixture's source mesh adds two to the count.
    static int LiveMeshes() {
        int n = 0;
        for (int i = 1; i < gMeshTable.HighWater(); ++i)
            n += MeshGet(i) != nullptr;
        return n;
    }
    // Counts from the last ClearRecordedCalls, so a test clears the log just before the step it
    // measures. Names must match exactly.
    static int CallCount(const char* name) {
        const auto calls = d3d11::RecordedCallNames();
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    char path_[32] = "bike.md5mesh", bin_[32] = "bike.bin";
    char meshZip_[32] = "pack\\meshes.zip", binZip_[32] = "pack\\bins.zip";
    // The zip member is looked up as item plus extension: "bike" and "md5mesh" name bike.md5mesh.
    // That extension has 7 characters and its terminator, which fills the 8 bytes exactly.
    char item_[8] = "bike", md5Ext_[8] = "md5mesh", binExt_[8] = "bin";
    MD5MESH* source_ = nullptr;
};

// Runs with a null texture, so the stored handle must be 0 on every path. The objects are not
// destroyed between rounds, so the thickness map made in the first round is still there in the
// later ones.
TEST_F(SubSurfaceTest, EveryCreateFlagsItsMeshAndGivesItAndItsSubPartsTheEmissiveMaterial) {
    // The ordinary loaders give the smooth default.
    EXPECT_EQ(Record(source_).materialKind, kMaterialSmooth);
    for (const Creator& c : Creators()) {
        SCOPED_TRACE(c.name);
        MD5MESH* mesh = c.create(nullptr);
        ASSERT_NE(MeshGet(mesh), nullptr);
        const MeshRecord& m = Record(mesh);
        EXPECT_EQ(m.subSurfaceObject, 1);
        EXPECT_EQ(m.subSurfaceTexture, 0);
        EXPECT_EQ(m.materialKind, kMaterialEmissive);
        EXPECT_EQ(m.materialVariant, 0);
        // The two-block file gives one returned mesh and one sub-part, which has its own record
        // and so needs its own material check.
        ASSERT_EQ(m.subParts.size(), 1u);
        const MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
        EXPECT_EQ(part.materialKind, kMaterialEmissive);
        EXPECT_EQ(part.subSurfaceObject, 0); // only the returned mesh is flagged
        EXPECT_TRUE(gSubSurfaceThicknessMapCreated);
    }
    EXPECT_EQ(Record(source_).subSurfaceObject, 0); // the copy's source is untouched
    EXPECT_TRUE(win32::MessageBoxLog().empty());
}

// The plain and binary creates keep the handle unchecked, so 900 comes back as 900. The other
// three look the texture up first and fall back to 0. Code that reads subSurfaceTexture must
// therefore cope with a handle that names nothing.
TEST_F(SubSurfaceTest, OnlyThePlainAndBinaryCreatesStoreATextureThatNamesNoLiveSlot) {
    for (const Creator& c : Creators()) {
        SCOPED_TRACE(c.name);
        MD5MESH* mesh = c.create(kDeadTexture);
        ASSERT_NE(MeshGet(mesh), nullptr);
        EXPECT_EQ(Record(mesh).subSurfaceTexture, c.storesAnyTexture ? intptr_t{900} : intptr_t{0});
    }
}

TEST_F(SubSurfaceTest, EveryCreateStoresALiveTexture) {
    TEXTURE2D* live = gDefaultTextures.grey;
    ASSERT_NE(live, nullptr);
    for (const Creator& c : Creators()) {
        SCOPED_TRACE(c.name);
        MD5MESH* mesh = c.create(live);
        ASSERT_NE(MeshGet(mesh), nullptr);
        EXPECT_EQ(Record(mesh).subSurfaceTexture, reinterpret_cast<intptr_t>(live));
    }
}

TEST_F(SubSurfaceTest, AFailedLoadLeavesNoMeshAndNoThicknessMap) {
    char missing[] = "none.md5mesh", missingBin[] = "none.bin", noItem[] = "none";
    // Taken after SetUp, so it already includes the source mesh and its sub-part. An equal count
    // at the end shows that no failed create left a half-made mesh or sub-part in the table.
    const int before = LiveMeshes();
    EXPECT_EQ(iMeshSubSurfaceObjectCreate(missing, kDeadTexture, 1.0f), nullptr);
    EXPECT_EQ(iMeshSubSurfaceObjectFromMeshCreate(nullptr, kDeadTexture), nullptr);
    // A sub-part is a live mesh but is refused as a copy source, just like a null handle.
    EXPECT_EQ(iMeshSubSurfaceObjectFromMeshCreate(MeshHandle(Record(source_).subParts[0]), kDeadTexture),
              nullptr);
    EXPECT_EQ(
        iMeshSubSurfaceObjectFromZipCreate(meshZip_, noItem, md5Ext_, nullptr, true, kDeadTexture, 1.0f),
        nullptr);
    EXPECT_EQ(iMeshSubSurfaceObjectFromBinaryCreate(missingBin, kDeadTexture), nullptr);
    EXPECT_EQ(
        iMeshSubSurfaceObjectFromBinaryFromZipCreate(binZip_, noItem, binExt_, nullptr, true, kDeadTexture),
        nullptr);
    EXPECT_EQ(LiveMeshes(), before);
    EXPECT_FALSE(gSubSurfaceThicknessMapCreated);
    // The flag alone could be false while a target still existed, so the texture pointer is
    // checked too.
    EXPECT_EQ(gSubSurfaceThicknessMap.thicknessTarget.texture, nullptr);
}

// Follows the map through its whole life: the first object makes it, later ones share it, the last
// one to go releases it, and a new object makes it again.
TEST_F(SubSurfaceTest, TheThicknessMapIsMadeOnceAtTheDisplaySizeAndGoesWithTheLastObject) {
    d3d11::ClearRecordedCalls();
    MD5MESH* first = iMeshSubSurfaceObjectCreate(path_, nullptr, 1.0f);
    // A reference to the global record, not a copy, so the checks further down see the state after
    // each create and destroy.
    const SubSurfaceThicknessMapRecord& map = gSubSurfaceThicknessMap;
    ASSERT_TRUE(gSubSurfaceThicknessMapCreated);
    // Thickness, half-size and two blur targets, the depth target; one sampler; two blur buffers.
    EXPECT_EQ(CallCount("CreateTexture2D"), 5);
    EXPECT_EQ(CallCount("CreateSamplerState"), 1);
    EXPECT_EQ(map.width, 800);
    EXPECT_EQ(map.height, 600);
    EXPECT_EQ(map.viewport.Width, 800.0f);
    EXPECT_EQ(map.viewport.MaxDepth, 1.0f);
    EXPECT_EQ(map.thicknessTarget.textureDesc.Width, 800u);
    EXPECT_EQ(map.thicknessTarget.textureDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // The half-size and blur targets are half the display in each direction: 800 x 600 gives 400 x
    // 300.
    EXPECT_EQ(map.halfSizeTarget.textureDesc.Height, 300u);
    EXPECT_EQ(map.depthTarget.textureDesc.Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(map.blurTargetB.textureDesc.Width, 400u);
    EXPECT_NE(map.blurBufferA.buffer, nullptr);
    EXPECT_NE(map.blurBufferB.buffer, nullptr);
    ASSERT_NE(map.sampler, nullptr);
    EXPECT_EQ(map.samplerDesc.MaxAnisotropy, 1u);
    EXPECT_EQ(map.samplerDesc.ComparisonFunc, D3D11_COMPARISON_NEVER);
    // Kept to compare by address: the same pointer after more creates proves that the map was
    // shared and not rebuilt.
    ID3D11Texture2D* texture = map.thicknessTarget.texture;

    d3d11::ClearRecordedCalls();
    MD5MESH* second = iMeshSubSurfaceObjectFromBinaryCreate(bin_, nullptr);
    MD5MESH* third = iMeshSubSurfaceObjectFromMeshCreate(source_, nullptr);
    EXPECT_EQ(CallCount("CreateTexture2D"), 0);
    EXPECT_EQ(CallCount("CreateSamplerState"), 0);
    EXPECT_EQ(map.thicknessTarget.texture, texture);

    // Destroying an ordinary mesh or all but one object keeps the map.
    iMeshDestroy(source_);
    iMeshDestroy(first);
    iMeshDestroy(second);
    EXPECT_TRUE(gSubSurfaceThicknessMapCreated);
    EXPECT_EQ(map.thicknessTarget.texture, texture);
    // Set to a nonzero value so that the check for 0 after the last destroy shows the release
    // resetting the record's settings, not just its Direct3D objects.
    gSubSurfaceThicknessMap.blurRadius = 3;
    iMeshDestroy(third);
    EXPECT_FALSE(gSubSurfaceThicknessMapCreated);
    EXPECT_EQ(map.thicknessTarget.texture, nullptr);
    EXPECT_EQ(map.blurTargetB.texture, nullptr);
    EXPECT_EQ(map.blurBufferA.buffer, nullptr);
    EXPECT_EQ(map.depthTarget.texture, nullptr);
    EXPECT_EQ(map.sampler, nullptr);
    EXPECT_EQ(map.blurRadius, 0);

    // The next object makes it again.
    iMeshSubSurfaceObjectCreate(path_, nullptr, 1.0f);
    EXPECT_TRUE(gSubSurfaceThicknessMapCreated);
    EXPECT_NE(map.thicknessTarget.texture, nullptr);
}

// A resize replaces the size-dependent objects but must carry the blur settings over, unlike the
// release with the last object, which clears them. Without a map it must not create one.
TEST_F(SubSurfaceTest, AResizeRebuildsTheMapAtTheNewSizeAndKeepsTheBlurSettings) {
    SubSurfaceThicknessMapResize(1024, 768); // no map yet: nothing
    EXPECT_FALSE(gSubSurfaceThicknessMapCreated);
    EXPECT_EQ(gSubSurfaceThicknessMap.thicknessTarget.texture, nullptr);

    iMeshSubSurfaceObjectCreate(path_, nullptr, 1.0f);
    gSubSurfaceThicknessMap.blurPassCount = 5;
    gSubSurfaceThicknessMap.blurRadius = 3;
    // The rebuild makes as many objects as it releases, so an unchanged count means that none of
    // the old ones leaked.
    const int live = d3d11::LiveObjectCount();
    SubSurfaceThicknessMapResize(1024, 768);
    const SubSurfaceThicknessMapRecord& map = gSubSurfaceThicknessMap;
    EXPECT_EQ(d3d11::LiveObjectCount(), live); // the old objects went
    EXPECT_EQ(map.width, 1024);
    EXPECT_EQ(map.thicknessTarget.textureDesc.Height, 768u);
    // Half of the new width: 1024 / 2 = 512.
    EXPECT_EQ(map.blurTargetA.textureDesc.Width, 512u);
    EXPECT_NE(map.sampler, nullptr);
    EXPECT_EQ(map.blurPassCount, 5);
    EXPECT_EQ(map.blurRadius, 3);
}

// The order of the three creates matters. The first finds no file, extracts one and deletes it.
// The second is told to keep its file. The third asks for deletion but finds that file already
// there, so it must leave it alone.
TEST_F(SubSurfaceTest, TheZipCreatesDeleteOnlyTheFileTheyExtracted) {
    struct Case {
        const char* name;
        std::function<MD5MESH*(bool)> create;
        const char* extracted;
    };
    const Case cases[] = {
        {"md5mesh",
         [this](bool del) {
             return iMeshSubSurfaceObjectFromZipCreate(meshZip_, item_, md5Ext_, nullptr, del, nullptr, 1.0f);
         },
         "pack/bike.md5mesh"},
        {"binary",
         [this](bool del) {
             return iMeshSubSurfaceObjectFromBinaryFromZipCreate(binZip_, item_, binExt_, nullptr, del,
                                                                 nullptr);
         },
         "pack/bike.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MD5MESH* mesh = c.create(true);
        ASSERT_NE(MeshGet(mesh), nullptr);
        EXPECT_EQ(Record(mesh).subSurfaceObject, 1);
        EXPECT_FALSE(std::filesystem::exists(c.extracted));
        // Kept when not asked; a file that was there before is the user's and stays.
        EXPECT_NE(MeshGet(c.create(false)), nullptr);
        EXPECT_TRUE(std::filesystem::exists(c.extracted));
        EXPECT_NE(MeshGet(c.create(true)), nullptr);
        EXPECT_TRUE(std::filesystem::exists(c.extracted));
    }

    // A member the loader refuses is deleted all the same.
    Zip("pack/broken.zip", "bike.md5mesh", "numMeshes 1\nmesh {\n");
    char broken[] = "pack\\broken.zip";
    // The loop left this file behind. If it stayed, it would count as one that was there before,
    // and the create would not delete it.
    std::filesystem::remove("pack/bike.md5mesh");
    EXPECT_EQ(iMeshSubSurfaceObjectFromZipCreate(broken, item_, md5Ext_, nullptr, true, nullptr, 1.0f),
              nullptr);
    EXPECT_FALSE(std::filesystem::exists("pack/bike.md5mesh"));
}

// Each field gets a value that reveals its index, so a pipeline copied from the wrong place shows
// up as a wrong number.
TEST_F(SubSurfaceTest, TheEmissiveSetCopiesTheBasePipelinesAndReachesSubPartsOnlyWhenAsked) {
    // Distinct indices in every field the set reads.
    MaterialPipelineSet& set = gEmissivePipelineSets[0];
    int32_t* fields = reinterpret_cast<int32_t*>(&set);
    // Treats the record as a flat run of 94 int32_t fields, indices 0 to 93. Adding or reordering
    // fields shifts the expected numbers below.
    for (int i = 0; i < 94; ++i)
        fields[i] = 1000 + i;
    MeshRecord& m = Record(source_);
    MeshRecord& part = gMeshTable.Slot(m.subParts[0]);
    // Starting values that the set must overwrite: the topology goes from 1 to 4, and both
    // tessellation fields go to 0.
    m.topology[1] = 1;
    m.tessellated = 1;
    m.tessellationCombo = 3;

    iMeshShaderEmissiveSet(source_, false);
    EXPECT_EQ(m.materialKind, kMaterialEmissive);
    EXPECT_EQ(part.materialKind, kMaterialSmooth);
    EXPECT_EQ(m.topology[1], 4);
    EXPECT_EQ(m.tessellated, 0);
    EXPECT_EQ(m.tessellationCombo, 0);
    // The mesh's own pipeline is the same one as group 0's first entry, field 15.
    EXPECT_EQ(m.pipeline, 1015);
    // Field i of the record holds 1000 + i: the pipelines of scene path 1 and of RT2D and CEM, group
    // by group, in the record's order of 94 fields.
    const int expected[4][3] = {
        {1015, 1072, 1083}, {1029, 1074, 1086}, {1050, 1077, 1090}, {1064, 1079, 1093}};
    // Rows are pipeline groups; columns are the scene, RT2D and CEM pipelines. Group 3's last
    // entry, 1093, comes from field 93, the end of the record.
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(m.groupPipelines[g][p], expected[g][p]) << g << " " << p;

    // A sub-part asked to reach sub-parts does not recurse (nor climb to its parent).
    MeshRecord& other = Record(iMeshCreate(path_, 1.0f));
    iMeshShaderEmissiveSet(MeshHandle(other.subParts[0]), true);
    EXPECT_EQ(gMeshTable.Slot(other.subParts[0]).materialKind, kMaterialEmissive);
    EXPECT_EQ(other.materialKind, kMaterialSmooth);

    iMeshShaderEmissiveSet(source_, true);
    EXPECT_EQ(part.materialKind, kMaterialEmissive);
    EXPECT_EQ(part.groupPipelines[3][2], 1093);

    MD5MESH* dead = source_;
    // Made before the destroy, so the copy cannot take the freed slot that the old handle in
    // source_ still names. Its source is emissive at this point, yet the copy ends up smooth:
    // copying a mesh does not carry the material over.
    MD5MESH* copy = iMeshFromMeshCreate(source_);
    iMeshDestroy(dead);
    iMeshShaderEmissiveSet(source_, true); // destroyed: nothing
    iMeshShaderEmissiveSet(nullptr, true);
    EXPECT_EQ(Record(copy).materialKind, kMaterialSmooth);
}

// The smooth set checks the sub-surface flag, not the current material. A flagged mesh stays
// emissive, while an ordinary mesh that was made emissive goes back to smooth together with its
// sub-parts.
TEST_F(SubSurfaceTest, TheSmoothSetLeavesASubSurfaceObjectEmissive) {
    MD5MESH* mesh = iMeshSubSurfaceObjectCreate(path_, nullptr, 1.0f);
    iMeshShaderSmoothSet(mesh, true);
    EXPECT_EQ(Record(mesh).materialKind, kMaterialEmissive);
    iMeshShaderEmissiveSet(source_, true);
    iMeshShaderSmoothSet(source_, true);
    EXPECT_EQ(Record(source_).materialKind, kMaterialSmooth);
    for (int part : Record(source_).subParts)
        EXPECT_EQ(MeshGet(part)->materialKind, kMaterialSmooth);
    // The emissive set does not test the byte.
    iMeshShaderEmissiveSet(mesh, true);
    EXPECT_EQ(Record(mesh).materialKind, kMaterialEmissive);
}

// Uses the full engine start instead of the mesh fixture, because the default box is loaded there.
// The box file must be copied before Start, and the engine must exit before the base class tears
// down.
class SubSurfaceDefaultBoxTest : public ke2test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplaySettings();
        std::filesystem::create_directories("_res/default/Primitives/Box");
        std::filesystem::copy_file(oldDir_ + "/_res/default/Primitives/Box/box.bin",
                                   "_res/default/Primitives/Box/box.bin");
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        iKestraneEngine_Exit();
        EngineTest::TearDown();
    }
};

// The emissive material and the sub-surface flag are independent. The box has the material without
// the flag, so it does not bring the thickness map into being.
TEST_F(SubSurfaceDefaultBoxTest, TheDefaultBoxIsEmissive) {
    const MeshRecord* box = MeshGet(gDefaultBoxMesh);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->materialKind, kMaterialEmissive);
    EXPECT_EQ(box->subSurfaceObject, 0);
    EXPECT_FALSE(gSubSurfaceThicknessMapCreated);
}

} // namespace
