// Blobs: plain counted byte arrays. They belong to no device.
#include <new>
#include <vector>

#include "d3d11/d3dcompiler.h"
#include "d3d11/internal.h"

namespace d3d11::detail {
namespace {

// Makes reference-counted byte buffers of a fixed size, zero-filled at creation; D3DCreateBlob
// hands one out, and the Release that brings the count to zero frees the object and its bytes
// together.
class Blob final : public ID3D10Blob, public Tracked {
  public:
    explicit Blob(SIZE_T size) : Tracked(Backend::Recording), bytes_(size) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown) {
            AddRef();
            *ppv = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is copied first because refs_ is gone after the delete.
        ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    // An empty blob gives null, so callers must look at the size first.
    void* GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
    SIZE_T GetBufferSize() override { return bytes_.size(); }

  private:
    std::vector<uint8_t> bytes_;
};

} // namespace
} // namespace d3d11::detail

HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob) {
    if (!ppBlob) return E_INVALIDARG;
    *ppBlob = nullptr;
    // A refusal looks like running out of memory, with *ppBlob already null.
    if (d3d11::detail::Refused("D3DCreateBlob")) return E_OUTOFMEMORY;
    try {
        *ppBlob = new d3d11::detail::Blob(Size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
