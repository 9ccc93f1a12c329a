#include "sdk/rendering/MorvexShader_D3D11.h"

#include <cstring>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/rendering/MorvexEmbeddedShaders.h"

namespace Vexalo::Morvex::Framework::Rendering {

namespace {

constexpr int kFirstNormalSet = 2;
constexpr int kFirstBlendSet = 20;
constexpr int kNormalVertexSet = 2;
constexpr int kMaskedVertexSet = 3;
constexpr int kNormalBlendVertexSet = 20;
constexpr int kMaskedBlendVertexSet = 21;

// The six pixel-program prefixes of a group, in offset order.
constexpr const char* kVariantPrefixes[6] = {"PixelNormal",        "PixelMasked",        "PixelMaskedInverted",
                                             "PixelNormalPremult", "PixelMaskedPremult", "PixelMaskedInvertedPremult"};

// Offsets 1, 2, 4 and 5 of a group read the mask and need the masked vertex program.
bool usesMask(int offset)
{
    return offset == 1 || offset == 2 || offset == 4 || offset == 5;
}

// The colour and alpha type of a shader-composited group (0 = Normal with Atop).
void blendOfGroup(int group, int& color, int& alpha)
{
    if (group < 4) {
        color = MorvexColorBlendType_Normal;
        alpha = group + 1;
    } else {
        color = MorvexColorBlendType_Add + (group - 4) / 5;
        alpha = (group - 4) % 5;
    }
}

} // namespace

MorvexShader_D3D11::MorvexShader_D3D11()
{
    shaderSets.Reserve(kShaderSetCount);
    for (int i = 0; i < kShaderSetCount; ++i)
        shaderSets.Append(MorvexShaderSet());
}

MorvexShader_D3D11::~MorvexShader_D3D11()
{
    ReleaseShaderProgram();
}

int MorvexShader_D3D11::GetShaderSetBase(const MorvexBlendMode& blendMode)
{
    const std::int32_t color = blendMode.GetColorBlendType();
    std::int32_t alpha = blendMode.GetAlphaBlendType();
    if (alpha < MorvexAlphaBlendType_Atop || alpha > MorvexAlphaBlendType_DisjointOver)
        alpha = MorvexAlphaBlendType_Over;
    if (color == MorvexColorBlendType_AddCompatible)
        return 8;
    if (color == MorvexColorBlendType_MultiplyCompatible)
        return 14;
    if (color >= MorvexColorBlendType_Add && color <= MorvexColorBlendType_Color)
        return 44 + 30 * (color - MorvexColorBlendType_Add) + 6 * alpha;
    // Normal, and every colour code outside the table.
    return alpha == MorvexAlphaBlendType_Over ? kFirstNormalSet : kFirstBlendSet + 6 * (alpha - 1);
}

void MorvexShader_D3D11::SetupShader(ID3D11Device* device)
{
    GenerateShaders(device);
}

void MorvexShader_D3D11::GenerateShaders(ID3D11Device* device)
{
    if (inputLayout)
        return;
    ReleaseShaderProgram();

    bool built = LoadShaderProgram(device, false, kCopySet, "VertCopy", false) &&
                 LoadShaderProgram(device, true, kCopySet, "PixelCopy", false) &&
                 LoadShaderProgram(device, false, kSetupMaskSet, "VertSetupMask", false) &&
                 LoadShaderProgram(device, true, kSetupMaskSet, "PixelSetupMask", false) &&
                 LoadShaderProgram(device, false, kNormalVertexSet, "VertNormal", true) &&
                 LoadShaderProgram(device, true, kNormalVertexSet, "PixelNormal", false) &&
                 LoadShaderProgram(device, false, kMaskedVertexSet, "VertMasked", false) &&
                 LoadShaderProgram(device, true, kMaskedVertexSet, "PixelMasked", false);

    // Sets 4-19: Normal-Over (rest of its group), AddCompatible and MultiplyCompatible reuse
    // the plain programs, each in a pixel shader of its own.
    for (int set = kMaskedVertexSet + 1; built && set < kFirstBlendSet; ++set) {
        const int offset = (set - kFirstNormalSet) % 6;
        shaderSets[set].vertexShader =
            shaderSets[usesMask(offset) ? kMaskedVertexSet : kNormalVertexSet].vertexShader;
        built = LoadShaderProgram(device, true, set, kVariantPrefixes[offset], false);
    }

    char name[96];
    for (int offset = 0; built && offset < 6; ++offset) {
        MorvexFramework::FormatText(name, sizeof name, sizeof name - 1, "%sUntinted", kVariantPrefixes[offset]);
        built = CreateShader(device, true, name, nullptr, &untintedPixelShaders[offset], nullptr);
    }

    for (int set = kFirstBlendSet; built && set < kShaderSetCount; ++set) {
        const int offset = (set - kFirstBlendSet) % 6;
        int color = 0;
        int alpha = 0;
        blendOfGroup((set - kFirstBlendSet) / 6, color, alpha);
        if (set == kNormalBlendVertexSet || set == kMaskedBlendVertexSet) {
            built = LoadShaderProgram(device, false, set,
                                      set == kNormalBlendVertexSet ? "VertNormalBlend" : "VertMaskedBlend", false);
        } else {
            shaderSets[set].vertexShader =
                shaderSets[usesMask(offset) ? kMaskedBlendVertexSet : kNormalBlendVertexSet].vertexShader;
        }
        if (built) {
            MorvexFramework::FormatText(name, sizeof name, sizeof name - 1, "%sBlend%s%s", kVariantPrefixes[offset],
                                        mvxGetColorBlendTypeName(color).GetChars(),
                                        mvxGetAlphaBlendTypeName(alpha).GetChars());
            built = LoadShaderProgram(device, true, set, name, false);
        }
    }
    if (!built)
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Fail Compile shader\n");
}

void MorvexShader_D3D11::ReleaseShaderProgram()
{
    if (inputLayout) {
        inputLayout->Release();
        inputLayout = nullptr;
    }
    for (ID3D11PixelShader*& shader : untintedPixelShaders) {
        if (shader)
            shader->Release();
        shader = nullptr;
    }
    for (int i = 0; i < shaderSets.Count(); ++i) {
        MorvexShaderSet& set = shaderSets[i];
        if (set.ownsVertexShader && set.vertexShader) {
            set.vertexShader->Release();
            set.ownsVertexShader = false;
        }
        set.vertexShader = nullptr;
        if (set.pixelShader) {
            set.pixelShader->Release();
            set.pixelShader = nullptr;
        }
    }
}

ID3D11VertexShader* MorvexShader_D3D11::GetVertexShader(int index) const
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(shaderSets.Count()))
        return nullptr;
    return shaderSets[index].vertexShader;
}

ID3D11PixelShader* MorvexShader_D3D11::GetPixelShader(int index) const
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(shaderSets.Count()))
        return nullptr;
    return shaderSets[index].pixelShader;
}

ID3D11PixelShader* MorvexShader_D3D11::GetUntintedPixelShader(int index) const
{
    if (index < kFirstNormalSet || index >= kFirstBlendSet)
        return nullptr;
    return untintedPixelShaders[(index - kFirstNormalSet) % 6];
}

void MorvexShader_D3D11::SetupInputLayout(ID3D11DeviceContext* context) const
{
    if (context && inputLayout)
        context->IASetInputLayout(inputLayout);
}

bool MorvexShader_D3D11::CreateShader(ID3D11Device* device, bool isPixelShader, const char* name,
                                      ID3D11VertexShader** vertexShader, ID3D11PixelShader** pixelShader,
                                      ID3DBlob** code)
{
    std::uint32_t length = 0;
    const std::uint8_t* bytes = mvxGetEmbeddedShaderCode(name, &length);
    if (!bytes || length == 0) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Embedded CSO data not found: %s\n",
                                  name ? name : "");
        return false;
    }
    ID3DBlob* blob = nullptr;
    if (FAILED(D3DCreateBlob(length, &blob)) || !blob) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Fail Create Blob for shader: %s\n", name);
        return false;
    }
    std::memcpy(blob->GetBufferPointer(), bytes, length);
    const HRESULT result =
        isPixelShader ? device->CreatePixelShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, pixelShader)
                      : device->CreateVertexShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr,
                                                   vertexShader);
    if (FAILED(result)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]Fail Create Shader\n");
        blob->Release();
        return false;
    }
    if (code)
        *code = blob;
    else
        blob->Release();
    return true;
}

bool MorvexShader_D3D11::LoadShaderProgram(ID3D11Device* device, bool isPixelShader, int setIndex, const char* name,
                                           bool makeInputLayout)
{
    if (!device || static_cast<unsigned>(setIndex) >= static_cast<unsigned>(shaderSets.Count()))
        return false;
    MorvexShaderSet& set = shaderSets[setIndex];
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3DBlob* blob = nullptr;
    if (!CreateShader(device, isPixelShader, name, &vertexShader, &pixelShader, &blob))
        return false;

    if (makeInputLayout) {
        if (inputLayout) {
            inputLayout->Release();
            inputLayout = nullptr;
        }
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        if (FAILED(device->CreateInputLayout(elements, 2, blob->GetBufferPointer(), blob->GetBufferSize(),
                                             &inputLayout))) {
            MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]CreateVertexDeclaration failed\n");
            inputLayout = nullptr;
        }
    }

    // Loading into a filled set replaces what it held; a shared vertex shader belongs to the
    // set that made it and is left alone.
    if (isPixelShader) {
        if (set.pixelShader)
            set.pixelShader->Release();
        set.pixelShader = pixelShader;
    } else {
        if (set.ownsVertexShader && set.vertexShader)
            set.vertexShader->Release();
        set.vertexShader = vertexShader;
        set.ownsVertexShader = true;
    }
    blob->Release();
    return true;
}

} // namespace Vexalo::Morvex::Framework::Rendering
