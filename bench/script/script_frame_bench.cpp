// One frame of the script runtime: applicationUpdate and paint with ten enabled application
// scripts whose update and paint are empty, beside calling ten empty functions through
// QJSValue::call on one engine, in the same run; the same frame found by evaluating a probe and
// the name for each call (what a frame costs when it compiles); and the frame with scripting off.
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJSEngine>

#include "script/FrameworkScriptManager.h"
#include "script/ScriptContext.h"

namespace {

namespace Fw = Vexalo::Orvena::Framework;

constexpr int scripts = 10;

void BM_TenEmptyFunctionCalls(benchmark::State& state)
{
    QJSEngine engine;
    std::vector<QJSValue> functions;
    for (int i = 0; i < scripts; ++i)
        functions.push_back(engine.evaluate(QStringLiteral("(function () {})")));
    for (auto _ : state) {
        for (QJSValue& function : functions)
            benchmark::DoNotOptimize(function.call());
    }
}
BENCHMARK(BM_TenEmptyFunctionCalls);

// Ten engines, each with its update and paint found by evaluating "typeof name=='function'" and
// then the name, at every call.
void BM_FrameFoundByEvaluation(benchmark::State& state)
{
    std::vector<std::unique_ptr<QJSEngine>> engines;
    for (int i = 0; i < scripts; ++i) {
        engines.push_back(std::make_unique<QJSEngine>());
        engines.back()->evaluate(QStringLiteral("function update() {}\nfunction paint() {}\n"));
    }
    const QString names[] = {QStringLiteral("update"), QStringLiteral("paint")};
    for (auto _ : state) {
        for (const QString& name : names) {
            for (const auto& engine : engines) {
                if (engine->evaluate(name + QStringLiteral("=='function'").prepend(QStringLiteral("typeof "))).toBool())
                    benchmark::DoNotOptimize(engine->evaluate(name).call());
            }
        }
    }
}
BENCHMARK(BM_FrameFoundByEvaluation);

struct Runtime
{
    explicit Runtime(bool on)
    {
        for (int i = 0; i < scripts; ++i) {
            auto* context = new Fw::ApplicationScriptContext(nullptr, &manager);
            context->setSource("function update() {}\nfunction paint() {}\n");
            manager.addContext(context);
            context->setEnabled(true);
        }
        manager.setEnabled(true);
        manager.start();
        manager.setEnabled(on);
    }
    ~Runtime() { manager.setEnabled(false); }

    Fw::ScriptManager manager{QString(), nullptr};
};

void BM_FrameOfTenScripts(benchmark::State& state)
{
    Runtime runtime(true);
    for (auto _ : state) {
        runtime.manager.applicationUpdate();
        runtime.manager.paint();
    }
}
BENCHMARK(BM_FrameOfTenScripts);

void BM_FrameWithScriptingOff(benchmark::State& state)
{
    Runtime runtime(false);
    for (auto _ : state) {
        runtime.manager.applicationUpdate();
        runtime.manager.paint();
    }
}
BENCHMARK(BM_FrameWithScriptingOff);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
