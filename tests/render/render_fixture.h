// A started engine for the scene renderer's tests: the mesh helpers, with the lights and the pass
// viewpoint (engine-wide state that outlives the engine) put back after each test.
#pragma once
#include "mesh/mesh_fixture.h"
#include "render/draw_constants.h"
#include "render/lights.h"
#include "render/services.h"

#include <cstring>
#include <vector>

namespace rendertest {

class RenderTest : public meshtest::MeshTest {
  protected:
    void SetUp() override {
        std::memcpy(savedLights_, gDirectionalLights, sizeof savedLights_);
        MeshTest::SetUp();
    }
    void TearDown() override {
        MeshTest::TearDown();
        std::memcpy(gDirectionalLights, savedLights_, sizeof savedLights_);
        CurrentViewStateClear();
        for (D3DXPLANE& p : gPassFrustumPlanes)
            p = {0, 0, 0, 0};
        gPassViewInverse = gPassViewProjectionInverse = D3DXMATRIX{};
    }

  private:
    DirectionalLightRecord savedLights_[kDirectionalLightCount];
};

// Little-endian bytes built field by field at the offsets the shaders read.
class Bytes {
  public:
    explicit Bytes(size_t size) : bytes_(size, 0) {}
    void Floats(size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            std::memcpy(&bytes_[offset], &v, 4);
            offset += 4;
        }
    }
    void Int(size_t offset, int32_t v) { std::memcpy(&bytes_[offset], &v, 4); }
    void Matrix(size_t offset, const D3DXMATRIX& m) { std::memcpy(&bytes_[offset], &m, 64); }
    const std::vector<uint8_t>& Get() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The first offset where two byte images differ, -1 when equal (readable failures).
inline int FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -2;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i);
    return -1;
}

} // namespace rendertest
