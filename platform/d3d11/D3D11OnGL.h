#pragma once
// How to obtain a device of this layer, and the few things that only exist because the
// layer runs over OpenGL 3.3 core or OpenGL ES 3.
//
// Shader "bytecode" is GLSL text without a #version line (the layer adds the right one for
// the context). Where HLSL would name a register or a semantic, the text says so with
// pragma lines, which the layer reads and removes before compiling:
//   #pragma d3d11 cbuffer <block name> b<N>              uniform block = constant buffer slot N
//   #pragma d3d11 texture <sampler2D name> t<N> s<M>    reads shader resource N through sampler M
//   #pragma d3d11 input <vertex input name> <SEMANTIC> <index>
//   #pragma d3d11 stage vertex|pixel                    the stage the text is for (optional)
// Uniform blocks use layout(std140). Stage outputs and inputs meet by name.
//
// Direct3D conventions hold inside the layer: render targets made by the layer are y-down
// (clip-space y = +1 is row 0, which texture coordinate v = 0 reads), clip-space depth runs
// 0..1, viewports are given from the top-left corner, and the rasterizer's
// FrontCounterClockwise means what it means in Direct3D.
//
// All calls on a device, its context and its objects run on one thread with the device's
// GL context current (a headless device makes its own context current when needed).

#include "d3d11/D3D11Interfaces.h"

enum D3D11_GL_API : UINT {
    D3D11_GL_API_OPENGL_CORE = 0,  // OpenGL 3.3 core profile
    D3D11_GL_API_OPENGL_ES = 1,    // OpenGL ES 3.0
};

// A device on its own headless GL context (EGL, surfaceless Mesa platform). Fails with a
// failure result and null outputs when no such context can be made (for instance when
// Mesa's EGL is missing). Either output pointer may be null. The context is the layer's
// alone: its draws remember the GL state they set there and skip calls that would change
// nothing.
HRESULT D3D11CreateDeviceOnSurfacelessEGL(D3D11_GL_API api, ID3D11Device** ppDevice,
                                          ID3D11DeviceContext** ppImmediateContext);

// A device on the GL context that is current on the calling thread (for instance the one a
// scene graph renders with). The context must stay alive and be current whenever the
// device or anything made from it is used or released. Every draw and clear sets all the GL
// state it depends on and leaves it changed, so a caller sharing the context resets its own
// state afterwards (a scene graph's end-of-external-drawing call does).
HRESULT D3D11CreateDeviceOnCurrentGLContext(ID3D11Device** ppDevice, ID3D11DeviceContext** ppImmediateContext);

// The GL texture name behind a texture made by this layer (0 for staging textures). Its
// contents are up to date in GL from then on, until the device is used again.
UINT D3D11GetGLTextureName(ID3D11Texture2D* pTexture);

// A clear of a render target waits until the layer next draws into, samples, copies, writes
// or reads its texture (or the context is flushed). Issues the clears still waiting, for a
// caller that hands the GL context to code of its own that reads those textures.
void D3D11ApplyPendingClears(ID3D11DeviceContext* pContext);

// A texture of the device over an existing GL texture of its context (for instance one a
// scene graph made), with the size, format and mip levels the description gives (MipLevels
// 0: the full chain). Only default usage, one slice, one sample, no CPU access, and shader
// resource and render target binding. The GL texture stays its owner's: releasing the
// Direct3D texture leaves it alone, and the owner deletes it only once every view of it is
// released. Sampling is limited to the described levels. Render targets on it are y-down,
// like every texture of the layer. Fails with E_INVALIDARG when the name is no texture.
HRESULT D3D11CreateTexture2DOnGLTexture(ID3D11Device* pDevice, UINT texture, const D3D11_TEXTURE2D_DESC* pDesc,
                                        ID3D11Texture2D** ppTexture2D);

// The number of objects (resources, views, states, shaders, input layouts, blobs) that devices of
// this layer made and that are not destroyed yet, over the whole process; for leak checks.
UINT D3D11GetLiveObjectCount();

// A render-target view of an existing GL framebuffer whose origin is at the bottom left (a
// window's or a scene graph's), of the given size. Drawing into it keeps the Direct3D
// picture upright on screen. The framebuffer stays the caller's.
HRESULT D3D11CreateRenderTargetViewOnGLFramebuffer(ID3D11Device* pDevice, UINT framebuffer, UINT width,
                                                   UINT height, ID3D11RenderTargetView** ppRTView);

// Where the layer reports shader compile and link logs and other diagnostics; stderr when
// no sink is set. Pass null to go back to stderr.
using D3D11MessageSink = void (*)(const char* message);
void D3D11SetMessageSink(D3D11MessageSink sink);
