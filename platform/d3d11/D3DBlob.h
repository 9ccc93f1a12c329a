#pragma once
// A plain byte container, as the shader compiler library hands out.

#include "d3d11/D3D11Interfaces.h"

class ID3D10Blob : public IUnknown {
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};
using ID3DBlob = ID3D10Blob;

// Makes a zero-filled blob of Size bytes.
HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob);
