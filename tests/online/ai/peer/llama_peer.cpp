// A program that runs the emotion analyzer's server until it is killed: it puts the model in
// place, switches analysis on with an AI character present, and prints "running" once the
// server listens. Its environment carries the stand-in's switches and the data folders.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

#include "core/settings/DataFolders.h"
#include "online/ai/EmotionAnalyzer.h"
#include "online/ai/LlamaServerManager.h"

using namespace Vexalo::Orvena;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Viza::setInstallDir(QStringLiteral(VIZA_PROGRAM_DIR));
    QDir().mkpath(Viza::EmotionAnalyzer::modelFolder());
    QFile model(Viza::EmotionAnalyzer::modelFolder() + QStringLiteral("/gemma-3-1b-it-Q4_K_M.gguf"));
    if (!model.open(QIODevice::WriteOnly) || !model.resize(104857601))
        return 1;
    model.close();

    QNetworkAccessManager network;
    Viza::EmotionAnalyzer analyzer(&network);
    auto* server = analyzer.findChild<Llama::LlamaServerManager*>();
    QObject::connect(server, &Llama::LlamaServerManager::stateChanged, &app, [](Llama::ServerState state) {
        if (state == Llama::ServerState::Running) {
            std::printf("running\n");
            std::fflush(stdout);
        }
    });
    analyzer.setAiCharacterPresent(true);
    analyzer.setEnabled(true);
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
