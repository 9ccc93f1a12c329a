#pragma once
// A started framework plus a headless device, for renderer tests that draw.

#include "d3d11/testing/D3D11TestSupport.h"
#include "sdk/framework/FrameworkTestSupport.h"

namespace RenderingTest {

class DeviceFixture : public FrameworkTest::FrameworkFixture
{
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        gpu = d3d11test::createHeadlessDevice();
        // No silent pass: a machine without a headless GL context fails here.
        ASSERT_TRUE(SUCCEEDED(gpu.result)) << "no headless EGL device, result " << std::hex << gpu.result;
        device = gpu.device.get();
        context = gpu.context.get();
    }

    d3d11test::HeadlessDevice gpu;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
};

} // namespace RenderingTest
