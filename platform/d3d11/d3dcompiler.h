// The one D3DCompiler service the engine uses: a blob that holds a compiled stage's bytes.
#pragma once
#include "d3d11/d3d11.h"

class ID3D10Blob : public IUnknown {
  public:
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};
typedef ID3D10Blob ID3DBlob;

// A new blob of Size bytes (zeroed), one reference. Size 0 gives an empty blob, as D3DCompiler's does.
HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob);
