#pragma once
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "online/ai/ServerConfig.h"
#include "online/ai/ServerState.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Llama {

// Starts the local LLM server from a configuration (port, command line, environment), forwards
// its state and reads its context size from "/props". The model cache is the server's own: a
// model is fetched into it by the server when it is started with that model.
class LlamaServerManager : public QObject
{
    Q_OBJECT
public:
    explicit LlamaServerManager(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~LlamaServerManager() override;

    // False when it is already starting or running, no port is free, or the program is missing.
    bool start(const ServerConfig& config);
    void stop();
    void requestStop();

    ServerState state() const;
    QString baseUrl() const;
    int port() const;
    int contextSize() const;
    QString lastError() const;

    // The first port from max(start, 1024) on, 101 at most and none above 65535, that the IPv4
    // loopback address can listen on; -1 when none.
    static int findFreePort(int start);
    // The folder given, else LLAMA_CACHE, else the user's cache folder followed by "llama.cpp";
    // absolute.
    static QString cacheDirectory(const std::optional<QString>& dir = std::nullopt);
    // A file of the model ("owner/name[:tag]") larger than 100 MiB lies in the cache folder.
    static bool isModelCached(const QString& model, const std::optional<QString>& dir = std::nullopt);

signals:
    void stateChanged(Vexalo::Orvena::Llama::ServerState state);
    void contextSizeChanged(int contextSize);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Llama
