// Append buffers and typed-buffer unordered views on the OpenGL back end: a compute stage appends
// through the view's hidden counter, the counts set at bind time hold, CopyStructureCount reads them.
#include <algorithm>
#include <numeric>

#include "gl_fixture.h"

using namespace d3dtest;

namespace {

class GlCounterTest : public GlDrawTest {
  protected:
    std::vector<UINT> Words(ID3D11Buffer* b) {
        auto bytes = ReadBuffer(b);
        std::vector<UINT> w(bytes.size() / 4);
        std::memcpy(w.data(), bytes.data(), w.size() * 4);
        return w;
    }
};

TEST_F(GlCounterTest, ComputeAppendsAndTheCountIsCopied) {
    ID3D11Buffer* items =
        Buffer(D3D11_BIND_UNORDERED_ACCESS, 128 * 4, nullptr, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 4);
    ID3D11Buffer* typed = Buffer(D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE, 64 * 4);
    ID3D11Buffer* counts =
        Buffer(D3D11_BIND_UNORDERED_ACCESS, 16, nullptr, D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    D3D11_UNORDERED_ACCESS_VIEW_DESC ad{};
    ad.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    ad.Buffer = {0, 128, D3D11_BUFFER_UAV_FLAG_APPEND};
    ID3D11UnorderedAccessView *append = nullptr, *typedView = nullptr;
    ASSERT_EQ(device_->CreateUnorderedAccessView(items, &ad, &append), S_OK);
    Own(append);
    D3D11_UNORDERED_ACCESS_VIEW_DESC td{};
    td.Format = DXGI_FORMAT_R32_UINT;
    td.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    td.Buffer = {0, 64, 0};
    ASSERT_EQ(device_->CreateUnorderedAccessView(typed, &td, &typedView), S_OK);
    Own(typedView);

    context_->CSSetShader(Cs("TEST/append/cs.hlslo"), nullptr, 0);
    ID3D11UnorderedAccessView* views[2] = {append, typedView};
    const UINT start[2] = {5, 0}; // the typed view has no counter: its value is ignored
    context_->CSSetUnorderedAccessViews(0, 2, views, start);
    context_->Dispatch(1, 1, 1);
    context_->CopyStructureCount(counts, 4, append);

    auto appended = Words(items);
    std::vector<UINT> evens(appended.begin() + 5, appended.begin() + 37);
    std::sort(evens.begin(), evens.end());
    for (UINT i = 0; i < 32; ++i)
        ASSERT_EQ(evens[i], 2 * i);
    EXPECT_EQ(appended[37], 0u);
    auto tripled = Words(typed);
    for (UINT i = 0; i < 64; ++i)
        ASSERT_EQ(tripled[i], 3 * i) << i;

    // UINT(-1) keeps the count: a second dispatch appends after the first.
    const UINT keep[1] = {~0u};
    context_->CSSetUnorderedAccessViews(0, 1, views, keep);
    context_->Dispatch(1, 1, 1);
    context_->CopyStructureCount(counts, 8, append);
    // A count given with the render targets reaches the same view.
    const UINT eleven[1] = {11};
    context_->OMSetRenderTargetsAndUnorderedAccessViews(0, nullptr, nullptr, 2, 1, &append, eleven);
    context_->CopyStructureCount(counts, 12, append);
    // Not a counter view, or a misaligned offset: nothing is copied.
    context_->CopyStructureCount(counts, 0, typedView);
    context_->CopyStructureCount(counts, 2, append);
    EXPECT_EQ(Words(counts), (std::vector<UINT>{0, 37, 69, 11}));
}

} // namespace
