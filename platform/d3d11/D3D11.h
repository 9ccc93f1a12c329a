#pragma once
// The Direct3D 11 subset over OpenGL: one include for callers.

#include "d3d11/D3D11Types.h"
#include "d3d11/D3D11Interfaces.h"
#include "d3d11/D3DBlob.h"
#include "d3d11/D3D11OnGL.h"
