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
    // For the sets of the fixed-function blends (Normal-Over, AddCompatible,
    // MultiplyCompatible): a pixel shader that draws exactly what the set's own draws when
    // the multiply colour is white and the screen colour black, with less work per pixel.
    // Null for every other set.
    ID3D11PixelShader* GetUntintedPixelShader(int index) const;

    // Binds the shared input layout when there is one and a context is given.
    void SetupInputLayout(ID3D11DeviceContext* context) const;

    bool LoadShaderProgram(ID3D11Device* device, bool isPixelShader, int setIndex, const char* name,
                           bool makeInputLayout);

    const mvxVector<MorvexShaderSet>& GetShaderSets() const { return shaderSets; }
    ID3D11InputLayout* GetInputLayout() const { return inputLayout; }

private:
    // Compiles an embedded program, handing out its code when asked; false (with a warning)
    // when it cannot.
    static bool CreateShader(ID3D11Device* device, bool isPixelShader, const char* name,
                             ID3D11VertexShader** vertexShader, ID3D11PixelShader** pixelShader, ID3DBlob** code);

    mvxVector<MorvexShaderSet> shaderSets;
    // One per variant (mask state and premultiplication) of the plain programs.
    ID3D11PixelShader* untintedPixelShaders[6] = {};
    ID3D11InputLayout* inputLayout = nullptr;
};

} // namespace Vexalo::Morvex::Framework::Rendering
