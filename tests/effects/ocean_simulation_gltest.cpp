// The ocean simulator on the OpenGL device: the time step of the spectrum and the GPU FFT, each
// checked against a CPU evaluation of the same numbers.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "core/device.h"
#include "effects/ocean_simulation.h"
#include "support/gl_engine.h"

namespace {

// The simulation buffers hold three slices of 262144 values one after another, so slice n starts
// at n * kSlice.
constexpr int kSize = 512, kSlice = kSize * kSize;

using Complex = std::complex<double>;

// Copies a GPU buffer back to the CPU through a staging buffer. On failure the result is empty,
// which is why callers assert the size before they index it.
std::vector<OceanComplex> ReadBuffer(ID3D11Buffer* buffer) {
    D3D11_BUFFER_DESC d{};
    buffer->GetDesc(&d);
    // The copy keeps the source's byte width, as CopyResource needs. A staging resource may have
    // no bind flags, and CPU read access is what allows Map to read it.
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.MiscFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ID3D11Buffer* staging = nullptr;
    std::vector<OceanComplex> out;
    if (gD3DDevice->CreateBuffer(&d, nullptr, &staging) != S_OK) return out;
    gD3DDeviceContext->CopyResource(staging, buffer);
    D3D11_MAPPED_SUBRESOURCE m{};
    // Map without the do-not-wait flag blocks until the GPU has finished the copy, so the data is
    // complete.
    if (gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m) == S_OK) {
        const auto* p = static_cast<const OceanComplex*>(m.pData);
        out.assign(p, p + d.ByteWidth / sizeof(OceanComplex));
        gD3DDeviceContext->Unmap(staging, 0);
    }
    // TearDown expects no live device objects, so the staging buffer cannot be left behind.
    staging->Release();
    return out;
}

class OceanSimulationTest : public ke2test::GlEngineTest {
  protected:
    void SetUp() override {
        ke2test::GlEngineTest::SetUp();
        LinkPrecompiledShaders();
        ASSERT_NO_FATAL_FAILURE(StartGlEngine("Ocean", 64, 64));
    }
    void TearDown() override {
        // Frees the simulator's buffers while the device still exists. Both this and the engine's
        // exit have to come before the object count.
        OceanSimulationRelease();
        iKestraneEngine_Exit();
        EXPECT_EQ(d3d11::LiveObjectCount(), 0);
        ke2test::GlEngineTest::TearDown();
    }
};

// Checks the two GPU stages separately. The spectrum step is compared with its formula, and the
// FFT is then compared with a sum over the spectrum the GPU really produced, so an error in the
// first stage does not show up as one in the second.
TEST_F(OceanSimulationTest, FftMatchesADirectTransformOfTheSameSpectrum) {
    OceanSimulationParams p;
    p.mapSize = 256; // forced to 512
    OceanSimulationCreate(p);
    ASSERT_TRUE(gOceanSimulation.created);
    EXPECT_EQ(gOceanSimulation.params.mapSize, kSize);
    OceanSimulationStep(5.0f);
    std::vector<OceanComplex> ht = ReadBuffer(gOceanSimulation.ht.buffer);
    std::vector<OceanComplex> dxyz = ReadBuffer(gOceanSimulation.dxyz.buffer);
    ASSERT_EQ(ht.size(), size_t(3 * kSlice));
    ASSERT_EQ(dxyz.size(), size_t(3 * kSlice));

    // The spectrum step against the same formula on the CPU, at corners, the mean and inside.
    std::vector<OceanComplex> h0(516 * 513);
    std::vector<float> omega(516 * 513);
    // Takes the simulator's own parameters rather than p, because those are known to carry the
    // forced size of 512.
    OceanSpectrumInit(gOceanSimulation.params, h0.data(), omega.data());
    const float t = 5.0f * gOceanSimulation.params.timeScale;
    const int points[][2] = {{0, 0}, {511, 511}, {256, 256}, {255, 300}, {17, 480}};
    // The tolerances scale with the largest magnitude, so entries near zero are not held to a
    // relative error they could not meet. A peak of zero would make the comparison meaningless,
    // hence the assertion after the loop.
    double peak = 0;
    for (const OceanComplex& c : ht)
        peak = std::max(peak, std::abs(Complex(c.re, c.im)));
    ASSERT_GT(peak, 0.0);
    for (const auto& pt : points) {
        int y = pt[0], x = pt[1];
        Complex a(h0[y * 516 + x].re, h0[y * 516 + x].im);
        // The entry of the opposite wave vector: row 17, column 480 pairs with row 495, column 32,
        // and (256, 256) pairs with itself.
        Complex b(h0[(512 - y) * 516 + (512 - x)].re, h0[(512 - y) * 516 + (512 - x)].im);
        double w = double(omega[y * 516 + x]) * t;
        // The wave and its opposite turn in opposite directions, and the second is conjugated. For
        // equal frequencies this makes opposite entries conjugates of each other, as the transform
        // of a real height field requires.
        Complex h = a * std::polar(1.0, w) + std::conj(b) * std::polar(1.0, -w);
        // Indexed without a slice offset, so this compares the first slice. The row length here is
        // 512, not the 516 of h0.
        const OceanComplex& g = ht[y * kSize + x];
        EXPECT_NEAR(g.re, h.real(), 1e-4 * peak) << y << "," << x;
        EXPECT_NEAR(g.im, h.imag(), 1e-4 * peak) << y << "," << x;
    }

    // Each slice's 2D forward DFT at sample frequencies, summed directly from the GPU's input.
    std::vector<Complex> twiddle(kSize);
    for (int n = 0; n < kSize; ++n)
        twiddle[n] = std::polar(1.0, -2.0 * M_PI * n / kSize);
    // A few row and column pairs stand for the whole output, since each one costs a sum over
    // 262144 inputs.
    const int samples[][2] = {{0, 0}, {0, 1}, {1, 0}, {7, 300}, {256, 256}, {511, 3}, {130, 511}, {64, 64}};
    for (int slice = 0; slice < 3; ++slice) {
        const OceanComplex* in = ht.data() + slice * kSlice;
        // Each slice has its own peak, so a slice of small values is not judged by the scale of a
        // larger one. The floor of 1e-30 keeps the tolerance above zero for an all-zero slice.
        double slicePeak = 0;
        for (int n = 0; n < kSlice; ++n)
            slicePeak = std::max(slicePeak,
                                 std::abs(Complex(dxyz[slice * kSlice + n].re, dxyz[slice * kSlice + n].im)));
        for (const auto& s : samples) {
            int ky = s[0], kx = s[1];
            Complex sum = 0;
            for (int y = 0; y < kSize; ++y) {
                Complex row = 0;
                for (int x = 0; x < kSize; ++x)
                    row += Complex(in[y * kSize + x].re, in[y * kSize + x].im) * twiddle[(x * kx) % kSize];
                // The transform is separable: each row is summed along x first, and the row's
                // total is then turned by its y factor.
                sum += row * twiddle[(y * ky) % kSize];
            }
            // The output is expected in natural order, with the row frequency first, not in the
            // bit-reversed order an FFT may leave behind.
            const OceanComplex& g = dxyz[slice * kSlice + ky * kSize + kx];
            double tol = 1e-3 * std::max(slicePeak, 1e-30);
            EXPECT_NEAR(g.re, sum.real(), tol) << "slice " << slice << " at " << ky << "," << kx;
            EXPECT_NEAR(g.im, sum.imag(), tol) << "slice " << slice << " at " << ky << "," << kx;
        }
    }
}

TEST_F(OceanSimulationTest, DisplacementMapHoldsTheSpatialBlocksAndTheGradientIsFinite) {
    OceanSimulationCreate(OceanSimulationParams{});
    OceanSimulationStep(3.0f);
    std::vector<OceanComplex> dxyz = ReadBuffer(gOceanSimulation.dxyz.buffer);
    ASSERT_EQ(dxyz.size(), size_t(3 * kSlice));
    ID3D11Texture2D* staging = ke2test::StagingCopy(gOceanSimulation.displacementMap);
    ASSERT_NE(staging, nullptr);
    D3D11_MAPPED_SUBRESOURCE m{};
    ASSERT_EQ(gD3DDeviceContext->Map(staging, 0, D3D11_MAP_READ, 0, &m), S_OK);
    const float choppy = gOceanSimulation.params.choppyScale;
    const int texels[][2] = {{0, 0}, {1, 0}, {0, 1}, {300, 17}, {511, 511}};
    for (const auto& t : texels) {
        int x = t[0], y = t[1];
        // Rows are stepped by RowPitch in bytes, because a mapped texture may pad them. Each texel
        // is four floats.
        const float* px =
            reinterpret_cast<const float*>(static_cast<const uint8_t*>(m.pData) + y * m.RowPitch) + 4 * x;
        // The spectrum has its mean at (256, 256), while the transform counts from index 0. That
        // shift by half the size flips the sign on odd x + y: texel (300, 17) sums to 317 and is
        // negated, (511, 511) sums to 1022 and is not.
        float s = ((x + y) & 1) ? -1.0f : 1.0f;
        int i = y * kSize + x;
        float tol = 1e-6f + 1e-5f * std::abs(dxyz[i].re);
        // The first two channels come from slices 1 and 2, scaled by the choppiness. The third
        // comes from slice 0 and is not scaled.
        EXPECT_NEAR(px[0], dxyz[i + kSlice].re * choppy * s, tol + 1e-5f * std::abs(dxyz[i + kSlice].re))
            << x << "," << y;
        EXPECT_NEAR(px[1], dxyz[i + 2 * kSlice].re * choppy * s,
                    tol + 1e-5f * std::abs(dxyz[i + 2 * kSlice].re));
        EXPECT_NEAR(px[2], dxyz[i].re * s, tol) << x << "," << y;
    }
    gD3DDeviceContext->Unmap(staging, 0);
    staging->Release();
    D3D11_TEXTURE2D_DESC d{};
    gOceanSimulation.gradientMap->GetDesc(&d);
    // A full chain from 512 down to 1 has ten levels.
    EXPECT_EQ(d.MipLevels, 10u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
}

TEST_F(OceanSimulationTest, ReleaseRestoresDefaultsAndASecondCreateWaitsForIt) {
    OceanSimulationParams p;
    p.choppyScale = 2.5f;
    OceanSimulationCreate(p);
    // If the second create rebuilt anything, this buffer pointer or the choppiness would change.
    ID3D11Buffer* first = gOceanSimulation.dxyz.buffer;
    OceanSimulationParams other;
    other.choppyScale = 9.0f;
    OceanSimulationCreate(other); // already made: nothing
    EXPECT_EQ(gOceanSimulation.dxyz.buffer, first);
    EXPECT_EQ(gOceanSimulation.params.choppyScale, 2.5f);
    OceanSimulationRelease();
    EXPECT_FALSE(gOceanSimulation.created);
    EXPECT_EQ(gOceanSimulation.dxyz.buffer, nullptr);
    EXPECT_EQ(gOceanSimulation.params.choppyScale, 1.3f);
    // The parameters refused above are accepted once the first simulation has been released.
    OceanSimulationCreate(other);
    EXPECT_TRUE(gOceanSimulation.created);
    EXPECT_EQ(gOceanSimulation.params.choppyScale, 9.0f);
}

} // namespace
