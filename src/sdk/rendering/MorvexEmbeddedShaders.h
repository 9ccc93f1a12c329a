#pragma once
#include <cstdint>

namespace Vexalo::Morvex::Framework::Rendering {

// One built-in shader program: its name and its bytes (GLSL text for the graphics layer).
struct MorvexEmbeddedShader
{
    const char* name;
    const std::uint8_t* code;
    std::uint32_t length;
};

// The store, generated at build time.
extern const MorvexEmbeddedShader kMorvexEmbeddedShaders[];
extern const std::uint32_t kMorvexEmbeddedShaderCount;

// The bytes of the program with exactly this name, with their length; null when the name or
// the out pointer is null or no program has that name (the length is then left alone).
const std::uint8_t* mvxGetEmbeddedShaderCode(const char* name, std::uint32_t* length);

} // namespace Vexalo::Morvex::Framework::Rendering
