#pragma once
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "framework/FrameworkStartup.h"

// The main of a benchmark over a live core's stage: settings and data in a home of the run's
// own, the model framework started around the stage, the stage made once for every benchmark.
template <class Stage>
int runStageBenchmarks(int argc, char** argv, std::unique_ptr<Stage>& stage)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
    QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA bench"));
    Vexalo::Orvena::Framework::startFramework();
    stage = std::make_unique<Stage>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stage.reset();
    Vexalo::Orvena::Framework::disposeFramework();
    return 0;
}
