#include "d3d11/D3DBlob.h"
#include "d3d11/RefCounted.h"

#include <new>
#include <stdexcept>
#include <vector>

namespace {

class Blob final : public d3d11gl::RefCounted<ID3DBlob> {
public:
    explicit Blob(SIZE_T size) : bytes_(size, 0) {}
    LPVOID GetBufferPointer() override { return bytes_.data(); }
    SIZE_T GetBufferSize() override { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace

HRESULT D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob)
{
    if (ppBlob == nullptr) {
        return E_INVALIDARG;
    }
    *ppBlob = nullptr;
    try {
        *ppBlob = new Blob(Size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
