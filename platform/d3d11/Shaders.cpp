#include "d3d11/Objects.h"

#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

namespace d3d11gl {

namespace {

// The text up to the first zero byte: blobs are often zero-terminated.
std::string_view textOf(const void* bytecode, SIZE_T length)
{
    std::string_view text(static_cast<const char*>(bytecode), length);
    if (const auto end = text.find('\0'); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    return text;
}

bool registerNumber(std::string_view token, char kind, UINT limit, UINT& out)
{
    if (token.size() < 2 || token[0] != kind) {
        return false;
    }
    const auto* first = token.data() + 1;
    const auto* last = token.data() + token.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last && out < limit;
}

// The words of a preprocessor line after its '#'; empty when the line is no directive.
std::vector<std::string> directiveWords(std::string_view line)
{
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] != '#') {
        return {};
    }
    std::istringstream stream{std::string(line.substr(start + 1))};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

bool isLayerPragma(const std::vector<std::string>& words)
{
    return words.size() >= 2 && words[0] == "pragma" && words[1] == "d3d11";
}

// Reads the words of one "#pragma d3d11 ..." line; false when it is malformed.
bool readPragma(const std::vector<std::string>& words, ShaderBindings& out)
{
    const std::string kind = words.size() > 2 ? words[2] : std::string();
    if (kind == "cbuffer" && words.size() == 5) {
        ShaderBindings::Block block{words[3], 0};
        if (!registerNumber(words[4], 'b', D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, block.slot)) {
            return false;
        }
        out.blocks.push_back(block);
        return true;
    }
    if (kind == "texture" && words.size() == 6) {
        ShaderBindings::Texture binding{words[3], 0, 0};
        if (!registerNumber(words[4], 't', D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, binding.textureSlot) ||
            !registerNumber(words[5], 's', D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, binding.samplerSlot)) {
            return false;
        }
        out.textures.push_back(binding);
        return true;
    }
    if (kind == "stage" && words.size() == 4 && (words[3] == "vertex" || words[3] == "pixel") && out.stage.empty()) {
        out.stage = words[3];
        return true;
    }
    if (kind == "input" && words.size() == 6) {
        ShaderBindings::Input input{words[3], words[4], 0};
        const std::string& index = words[5];
        const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), input.index);
        if (error != std::errc() || end != index.data() + index.size()) {
            return false;
        }
        out.inputs.push_back(input);
        return true;
    }
    return false;
}

// Splits the text into GLSL with the pragma lines blanked (keeping line numbers) and the
// bindings they name.
bool preprocess(std::string_view text, std::string& glsl, ShaderBindings& bindings)
{
    glsl.clear();
    size_t position = 0;
    while (position <= text.size()) {
        auto end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(position, end - position);
        const auto words = directiveWords(line);
        if (isLayerPragma(words)) {
            if (!readPragma(words, bindings)) {
                report("[GLSL] malformed pragma: " + std::string(line));
                return false;
            }
        } else {
            glsl += line;
        }
        glsl += '\n';
        position = end + 1;
    }
    return true;
}

}  // namespace

bool parseBindings(const void* bytecode, SIZE_T length, ShaderBindings& out)
{
    if (bytecode == nullptr || length == 0) {
        return false;
    }
    std::string glsl;
    return preprocess(textOf(bytecode, length), glsl, out);
}

HRESULT compileShader(GLShared& gl, Stage stage, const void* bytecode, SIZE_T length, CompiledShader& out)
{
    if (bytecode == nullptr || length == 0) {
        return E_INVALIDARG;
    }
    std::string body;
    if (!preprocess(textOf(bytecode, length), body, out.bindings) || body.find_first_not_of(" \t\r\n") == std::string::npos) {
        return E_INVALIDARG;
    }
    // Like a shader model's program type: text made for one stage is refused by the other.
    if (!out.bindings.stage.empty() && out.bindings.stage != (stage == Stage::Vertex ? "vertex" : "pixel")) {
        report("[GLSL] a " + out.bindings.stage + " shader given as a " +
               (stage == Stage::Vertex ? "vertex" : "pixel") + " shader");
        return E_INVALIDARG;
    }
    std::string source = gl.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   "precision highp sampler2D;\n"
                                 : "#version 330 core\n";
    if (stage == Stage::Vertex) {
        // The caller's main runs first; then clip space is turned from the Direct3D convention
        // (depth 0..1, y = +1 at row 0 of a layer render target) into GL's.
        source += "uniform float d3d11_ySign;\n#define main d3d11_main\n#line 1\n";
        source += body;
        source += "\n#undef main\nvoid main()\n{\n    d3d11_main();\n    gl_Position.y *= d3d11_ySign;\n"
                  "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n}\n";
    } else {
        source += "#line 1\n";
        source += body;
    }
    gl.makeCurrent();
    const GLuint name = glCreateShader(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        report(std::string("[GLSL] compiling a ") + (stage == Stage::Vertex ? "vertex" : "pixel") +
               " shader failed: " + infoLog(name, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(name);
        return E_INVALIDARG;
    }
    out.name = name;
    return S_OK;
}

}  // namespace d3d11gl
