#pragma once
#include <cstdint>

#include "d3d11/D3D11.h"
#include "sdk/framework/Type/mvxVector.h"
#include "sdk/rendering/MorvexBlendMode.h"

namespace Vexalo::Morvex::Framework::Rendering {

// One entry of the shader-set table: the pair of shaders a draw binds.
struct MorvexShaderSet
{
    ID3D11VertexShader* vertexShader = nullptr; // may be shared with other sets
    ID3D11PixelShader* pixelShader = nullptr;   // each set has its own
    bool ownsVertexShader = false;              // true only in the set that created the vertex shader
};

// The table of shader sets of one device: every blend mode, mask state and alpha setting
// finds its pair of shaders here by index.
class MorvexShader_D3D11
{
public:
    static constexpr int kShaderSetCount = 494;

    // Fixed sets.
    static constexpr int kCopySet = 0;
    static constexpr int kSetupMaskSet = 1;

    // Offsets added to a base: a drawable adds its mask state (0 none, 1 mask, 2 inverted
    // mask) and 3 when drawn with premultiplied alpha; an offscreen adds 3, 4 or 5.
    static constexpr int kMaskedOffset = 1;
    static constexpr int kMaskedInvertedOffset = 2;
    static constexpr int kPremultipliedOffset = 3;

    MorvexShader_D3D11();
    virtual ~MorvexShader_D3D11();
    MorvexShader_D3D11(const MorvexShader_D3D11&) = delete;
    MorvexShader_D3D11& operator=(const MorvexShader_D3D11&) = delete;

    // The first set of a blend mode's group of six.
    static int GetShaderSetBase(const MorvexBlendMode& blendMode);

    void SetupShader(ID3D11Device* device);
    void GenerateShaders(ID3D11Device* device);
    void ReleaseShaderProgram();

    // Null for an index outside the table.
    ID3D11VertexShader* GetVertexShader(int index) const;
    ID3D11PixelShader* GetPixelShader(int index) const;

    // Binds the shared input layout when there is one and a context is given.
    void SetupInputLayout(ID3D11DeviceContext* context) const;

    bool LoadShaderProgram(ID3D11Device* device, bool isPixelShader, int setIndex, const char* name,
                           bool makeInputLayout);

    const mvxVector<MorvexShaderSet>& GetShaderSets() const { return shaderSets; }
    ID3D11InputLayout* GetInputLayout() const { return inputLayout; }

private:
    mvxVector<MorvexShaderSet> shaderSets;
    ID3D11InputLayout* inputLayout = nullptr;
};

} // namespace Vexalo::Morvex::Framework::Rendering
