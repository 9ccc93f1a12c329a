// An animated picture of 1920 x 1080 frames drawn into a target of that size: the same frame
// drawn again beside a draw that shows the next frame each time. With the frames resident a
// frame change binds only another view, so both should cost about the same. Beside them, the
// frame change with no budget for resident frames, where every change uploads its frame.
// Each draw waits for the GPU, so the times are the draws' and not their submissions'. It
// needs a display (run it under xvfb-run).

#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <private/qrhi_p.h>
#include <private/qrhigles2_p.h>

#include <memory>

#include "framework/rendering/NativeImageRenderer.h"
#include "framework/rendering/RhiD3D11.h"
#include "framework/rendering/RhiOffscreenRenderTarget.h"

namespace {

using namespace Vexalo::Orvena::Framework::Rendering;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 8;

struct Setup
{
    Setup()
    {
        static int argc = 1;
        static char name[] = "scenerender_animated_frame_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        surface.reset(QRhiGles2InitParams::newFallbackSurface());
        QRhiGles2InitParams params;
        params.fallbackSurface = surface.get();
        rhi.reset(QRhi::create(QRhi::OpenGLES2, &params));
        if (!rhi || !rhiD3D11NativeHandles(rhi.get()))
            return;
        // Frames as a decoder hands them over, with a gradient so no two rows are alike.
        for (int i = 0; i < kFrames; ++i) {
            QImage frame(kWidth, kHeight, QImage::Format_ARGB32);
            for (int y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
                for (int x = 0; x < kWidth; ++x)
                    row[x] = qRgba((x + 30 * i) & 255, y & 255, (40 * i) & 255, 255);
            }
            frames.append(frame);
        }
        ready = true;
    }
    ~Setup()
    {
        target.reset();
        rhi.reset();
        surface.reset();
    }

    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QRhi> rhi;
    std::unique_ptr<RhiOffscreenRenderTarget> target = std::make_unique<RhiOffscreenRenderTarget>();
    QList<QImage> frames;
    bool ready = false;
};

Setup& setup()
{
    static Setup shared;
    return shared;
}

void finish()
{
    QOpenGLContext::currentContext()->functions()->glFinish();
}

bool drawFrame(Setup& s, NativeImageRenderer& renderer, int frame)
{
    RhiNativeScope native(s.rhi.get(), nullptr);
    const auto bound = s.target->switchTarget(s.rhi.get(), QSize(kWidth, kHeight), Qt::transparent);
    const bool drawn = bound && renderer.draw(QMatrix4x4(), QSize(kWidth, kHeight), QVector4D(1, 1, 1, 1),
                                              QVector4D(0, 0, 0, 0), frame);
    finish();
    return drawn;
}

// Every frame shown once first, so what is resident is on the GPU before timing starts.
void animatedFrames(benchmark::State& state, bool changeFrame, bool resident)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("no QRhi");
        return;
    }
    NativeImageRenderer renderer;
    renderer.setRhi(s.rhi.get(), nullptr);
    if (!resident)
        renderer.setTextureBudget(0);
    renderer.setImages(s.frames);
    for (int i = 0; i < kFrames; ++i) {
        if (!drawFrame(s, renderer, i)) {
            state.SkipWithError("the picture cannot be drawn");
            return;
        }
    }
    int frame = 0;
    for (auto _ : state) {
        if (changeFrame)
            frame = (frame + 1) % kFrames;
        benchmark::DoNotOptimize(drawFrame(s, renderer, frame));
    }
    RhiNativeScope native(s.rhi.get(), nullptr);
    renderer.releaseRhi();
}

void BM_AnimatedSameFrame(benchmark::State& state)
{
    animatedFrames(state, false, true);
}
BENCHMARK(BM_AnimatedSameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatedFrameChange(benchmark::State& state)
{
    animatedFrames(state, true, true);
}
BENCHMARK(BM_AnimatedFrameChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatedFrameChangeUploaded(benchmark::State& state)
{
    animatedFrames(state, true, false);
}
BENCHMARK(BM_AnimatedFrameChangeUploaded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
