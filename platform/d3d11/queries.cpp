// Queries on the immediate context: D3D11's rules for Begin, End and GetData; the counting is the back
// end's.
#include <cstring>

#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Every ID3D11Asynchronous the layer makes is a Query.
Query* QueryOf(ID3D11Asynchronous* a) {
    return a ? static_cast<Query*>(static_cast<ID3D11Query*>(a)) : nullptr;
}

bool Counts(D3D11_QUERY type) {
    return type != D3D11_QUERY_EVENT && type != D3D11_QUERY_TIMESTAMP;
}

} // namespace

Query::Query(Device* d, const D3D11_QUERY_DESC& desc) : Child<ID3D11Query>(d), desc_(desc) {
    type = desc.Query;
    device_->gpu().CreateQuery(*this);
}

Query::~Query() {
    device_->gpu().DestroyQuery(*this);
}

// A second Begin starts the count again.
void Context::Begin(ID3D11Asynchronous* pAsync) {
    Note(gpu(), "Begin", [&] { return (Args() << static_cast<IUnknown*>(pAsync)).s; });
    Query* q = QueryOf(pAsync);
    if (!q || !Counts(q->type)) return;
    if (q->active) gpu().EndQuery(*q);
    q->active = true;
    gpu().BeginQuery(*q);
}

// An End without a Begin counts nothing, so its result is zero rather than never ready.
void Context::End(ID3D11Asynchronous* pAsync) {
    Note(gpu(), "End", [&] { return (Args() << static_cast<IUnknown*>(pAsync)).s; });
    Query* q = QueryOf(pAsync);
    if (!q) return;
    if (Counts(q->type) && !q->active) gpu().BeginQuery(*q);
    q->active = false;
    q->issued = true;
    gpu().EndQuery(*q);
}

// S_FALSE until the result is ready, as D3D11 never waits here. A query never ended, or begun and not
// ended, has no result coming: that is a failure, so a caller's wait loop ends.
HRESULT Context::GetData(ID3D11Asynchronous* pAsync, void* pData, UINT DataSize, UINT GetDataFlags) {
    Query* q = QueryOf(pAsync);
    if (!q) return E_INVALIDARG;
    if (pData ? DataSize != q->GetDataSize() : DataSize != 0) return E_INVALIDARG;
    if (!q->issued || q->active) return DXGI_ERROR_INVALID_CALL;
    uint8_t result[sizeof(D3D11_QUERY_DATA_PIPELINE_STATISTICS)] = {};
    HRESULT hr = gpu().QueryData(*q, result, !(GetDataFlags & D3D11_ASYNC_GETDATA_DONOTFLUSH));
    if (hr == S_OK && pData) std::memcpy(pData, result, DataSize);
    return hr;
}

} // namespace d3d11::detail
