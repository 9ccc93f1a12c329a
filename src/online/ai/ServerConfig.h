#pragma once
#include <optional>

#include <QString>

namespace Vexalo::Orvena::Llama {

// How the local LLM server is started.
struct ServerConfig
{
    QString model = QStringLiteral("ggml-org/gemma-3-4b-it-GGUF"); // owner/name[:quantisation tag]
    int port = 8080;                                               // the first port tried
    int threads = 2;
    int batchThreads = 2;
    bool mlock = true;
    QString cacheTypeK = QStringLiteral("q8_0");
    QString cacheTypeV = QStringLiteral("q8_0");
    int parallel = 1;
    int checkpointMinSpacing = 32; // exported only when above 0
    std::optional<QString> cacheDir;
};

} // namespace Vexalo::Orvena::Llama
