// Queries on the OpenGL back end: occlusion counts and predicates against a depth buffer, pipeline
// statistics of known draws, timestamps, disjoint and events, and GetData's answers.
#include <chrono>
#include <thread>

#include "gl_fixture.h"

using namespace d3dtest;

namespace {

class GlQueryTest : public GlDrawTest {
  protected:
    ID3D11Query* Query(D3D11_QUERY type) {
        D3D11_QUERY_DESC d{type, 0};
        ID3D11Query* q = nullptr;
        EXPECT_EQ(device_->CreateQuery(&d, &q), S_OK);
        return Own(q);
    }

    // GetData until the result is ready (the flushing form never waits, so it is asked again), for at
    // most ten seconds.
    HRESULT Poll(ID3D11Query* q, void* data, UINT size) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HRESULT hr;
        while ((hr = context_->GetData(q, data, size, 0)) == S_FALSE &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return hr;
    }
    template <class T> T Result(ID3D11Query* q) {
        T v{};
        EXPECT_EQ(Poll(q, &v, sizeof v), S_OK);
        return v;
    }

    // A 16 x 16 target with a depth buffer cleared to 1.
    void BindTargetWithDepth() {
        D3D11_TEXTURE2D_DESC d = Tex2D(16, 16, DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL);
        ASSERT_EQ(device_->CreateTexture2D(&d, nullptr, depth_.out()), S_OK);
        ASSERT_EQ(device_->CreateDepthStencilView(depth_.get(), nullptr, dsv_.out()), S_OK);
        context_->ClearDepthStencilView(dsv_.get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
        BindTarget(16, 16, dsv_.get());
    }

    void TearDown() override {
        dsv_.reset();
        depth_.reset();
        GlDrawTest::TearDown();
    }

    Owned<ID3D11Texture2D> depth_;
    Owned<ID3D11DepthStencilView> dsv_;
};

constexpr float kRed[4] = {1, 0, 0, 1};

TEST_F(GlQueryTest, OcclusionCountsOnlyVisibleSamples) {
    BindTargetWithDepth();
    DrawFullscreen(0.5f, kRed); // depth 0.5 everywhere
    struct Case {
        D3D11_QUERY type;
        float depth;
        UINT64 expected; // samples, or 0/1 for the predicate
    } cases[] = {
        {D3D11_QUERY_OCCLUSION, 0.8f, 0}, // behind: every sample fails the depth test
        {D3D11_QUERY_OCCLUSION_PREDICATE, 0.8f, FALSE},
        {D3D11_QUERY_OCCLUSION, 0.3f, 16 * 16}, // in front, and each draw nearer than the last
        {D3D11_QUERY_OCCLUSION_PREDICATE, 0.2f, TRUE},
    };
    for (const Case& c : cases) {
        ID3D11Query* q = Query(c.type);
        context_->Begin(q);
        DrawFullscreen(c.depth, kRed);
        context_->End(q);
        UINT64 got = c.type == D3D11_QUERY_OCCLUSION ? Result<UINT64>(q) : UINT64(Result<BOOL>(q));
        EXPECT_EQ(got, c.expected) << c.type << " at " << c.depth;
    }

    // Begun while another counts, a query takes over: the first keeps what it counted so far.
    ID3D11Query* first = Query(D3D11_QUERY_OCCLUSION);
    ID3D11Query* any = Query(D3D11_QUERY_OCCLUSION_PREDICATE);
    context_->Begin(first);
    DrawFullscreen(0.1f, kRed);
    context_->Begin(any);
    DrawFullscreen(0.9f, kRed);
    context_->End(any);
    context_->End(first);
    EXPECT_EQ(Result<UINT64>(first), 16u * 16u);
    EXPECT_EQ(Result<BOOL>(any), FALSE);

    // A second Begin counts afresh.
    context_->Begin(first);
    context_->End(first);
    EXPECT_EQ(Result<UINT64>(first), 0u);
}

TEST_F(GlQueryTest, PipelineStatisticsCountTheDraws) {
    BindTarget(16, 16);
    ID3D11Query* q = Query(D3D11_QUERY_PIPELINE_STATISTICS);
    EXPECT_EQ(q->GetDataSize(), 88u);
    context_->Begin(q);
    DrawFullscreen(0.5f, kRed);
    context_->DrawInstanced(3, 2, 0, 0); // the same triangle twice more
    context_->End(q);
    auto s = Result<D3D11_QUERY_DATA_PIPELINE_STATISTICS>(q);
    EXPECT_EQ(s.IAVertices, 9u);
    EXPECT_EQ(s.IAPrimitives, 3u);
    EXPECT_GE(s.VSInvocations, 9u);
    EXPECT_EQ(s.CInvocations, 3u);
    EXPECT_GE(s.PSInvocations, 3u * 16 * 16);
    EXPECT_EQ(s.GSInvocations, 0u);
    EXPECT_EQ(s.HSInvocations, 0u);
    EXPECT_EQ(s.CSInvocations, 0u);
}

TEST_F(GlQueryTest, TimestampsIncreaseAndEventsComplete) {
    BindTarget(16, 16);
    ID3D11Query* disjoint = Query(D3D11_QUERY_TIMESTAMP_DISJOINT);
    ID3D11Query* first = Query(D3D11_QUERY_TIMESTAMP);
    ID3D11Query* second = Query(D3D11_QUERY_TIMESTAMP);
    ID3D11Query* event = Query(D3D11_QUERY_EVENT);
    context_->Begin(disjoint);
    context_->End(first);
    for (int i = 0; i < 20; ++i)
        DrawFullscreen(0.5f, kRed);
    context_->End(second);
    context_->End(disjoint);
    context_->End(event);
    auto d = Result<D3D11_QUERY_DATA_TIMESTAMP_DISJOINT>(disjoint);
    EXPECT_EQ(d.Frequency, 1000000000u);
    EXPECT_FALSE(d.Disjoint);
    UINT64 t1 = Result<UINT64>(first), t2 = Result<UINT64>(second);
    EXPECT_GT(t1, 0u);
    EXPECT_GT(t2, t1);
    EXPECT_EQ(Result<BOOL>(event), TRUE);
    // Asked without flushing, a result that is in comes back as well.
    BOOL done = FALSE;
    EXPECT_EQ(context_->GetData(event, &done, sizeof done, D3D11_ASYNC_GETDATA_DONOTFLUSH), S_OK);
    EXPECT_EQ(done, TRUE);
}

// A wrong size is refused; a query with no result coming fails rather than staying "not ready".
TEST_F(GlQueryTest, GetDataRefusesWrongSizesAndQueriesNeverEnded) {
    ID3D11Query* occlusion = Query(D3D11_QUERY_OCCLUSION);
    UINT64 v = 0;
    EXPECT_EQ(context_->GetData(occlusion, &v, sizeof v, 0), DXGI_ERROR_INVALID_CALL);
    context_->Begin(occlusion);
    EXPECT_EQ(context_->GetData(occlusion, &v, sizeof v, 0), DXGI_ERROR_INVALID_CALL);
    context_->End(occlusion);
    EXPECT_EQ(context_->GetData(occlusion, &v, 4, 0), E_INVALIDARG);
    EXPECT_EQ(context_->GetData(occlusion, &v, 0, 0), E_INVALIDARG);
    EXPECT_EQ(context_->GetData(occlusion, nullptr, 8, 0), E_INVALIDARG);
    EXPECT_EQ(context_->GetData(nullptr, &v, sizeof v, 0), E_INVALIDARG);
    EXPECT_EQ(Poll(occlusion, nullptr, 0), S_OK); // only whether it is ready
    // End alone counts nothing.
    ID3D11Query* alone = Query(D3D11_QUERY_OCCLUSION);
    context_->End(alone);
    EXPECT_EQ(Result<UINT64>(alone), 0u);
}

} // namespace
