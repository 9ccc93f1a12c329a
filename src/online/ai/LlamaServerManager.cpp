#include "online/ai/LlamaServerManager.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtDebug>

#include "online/ai/LlamaServerProcess.h"
#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::Llama {

namespace Http = Viza::Http;

namespace {

constexpr qint64 minimumModelBytes = 104857600;
// The cache walk looks at no more entries than this.
constexpr int maxCacheEntries = 10000;

QStringList serverArguments(const ServerConfig& config, int port)
{
    QStringList arguments = {QStringLiteral("-hf"),
                             config.model,
                             QStringLiteral("-t"),
                             QString::number(config.threads),
                             QStringLiteral("-tb"),
                             QString::number(config.batchThreads),
                             QStringLiteral("--cache-type-k"),
                             config.cacheTypeK,
                             QStringLiteral("--cache-type-v"),
                             config.cacheTypeV,
                             QStringLiteral("-np"),
                             QString::number(config.parallel),
                             QStringLiteral("--port"),
                             QString::number(port)};
    if (config.mlock)
        arguments.append(QStringLiteral("--mlock"));
    return arguments;
}

QProcessEnvironment serverEnvironment(const ServerConfig& config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("LLAMA_")))
            environment.remove(name);
    }
    if (config.cacheDir && !config.cacheDir->isEmpty())
        environment.insert(QStringLiteral("LLAMA_CACHE"), QDir(*config.cacheDir).absolutePath());
    if (config.checkpointMinSpacing > 0)
        environment.insert(QStringLiteral("LLAMA_ARG_CHECKPOINT_MIN_SPACING_NT"),
                           QString::number(config.checkpointMinSpacing));
    return environment;
}

// Inside the folder, compared by canonical paths on a separator boundary.
bool liesInside(const QString& canonicalFolder, const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

struct LlamaServerManager::Impl
{
    LlamaServerProcess* process = nullptr;
    QPointer<QNetworkAccessManager> network;
    int contextSize = 0;
};

LlamaServerManager::LlamaServerManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->process = new LlamaServerProcess(this);
    d->network = network;
    connect(d->process, &LlamaServerProcess::stateChanged, this, [this](ServerState state) {
        emit stateChanged(state);
        if (state != ServerState::Running)
            return;
        QNetworkAccessManager* network = d->network;
        if (!network)
            return;
        const Http::Request::Options bounds{.kind = Http::Kind::Json,
                                            .maxBytes = 0,
                                            .deadline = {},
                                            .inactivity = {},
                                            .redirectHosts = {},
                                            .keepBody = true,
                                            .sameOrigin = false};
        Http::Request* request =
            Http::Request::get(network, QNetworkRequest(QUrl(baseUrl() + QStringLiteral("/props"))), bounds, this);
        connect(request, &Http::Request::finished, this, [this, request] {
            if (!request->succeeded()) {
                qDebug() << "LlamaServerManager: /props fetch failed:" << request->errorString();
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(request->body());
            if (!document.isObject())
                return;
            const int size = document.object()
                                 .value(QLatin1String("default_generation_settings"))
                                 .toObject()
                                 .value(QLatin1String("n_ctx"))
                                 .toInt();
            if (size > 0 && size != d->contextSize) {
                d->contextSize = size;
                emit contextSizeChanged(size);
            }
        });
    });
}

LlamaServerManager::~LlamaServerManager()
{
    stop();
}

bool LlamaServerManager::start(const ServerConfig& config)
{
    const ServerState state = d->process->state();
    if (state == ServerState::Starting || state == ServerState::Running) {
        qWarning() << "LlamaServerManager: 既に起動済みのため start() を無視します（再起動は先に stop() が必要）";
        return false;
    }
    if (d->process->processId() != 0) {
        qInfo() << "LlamaServerManager: 既存プロセスを停止してから再起動します";
        d->process->stop();
    }
    const int port = findFreePort(config.port);
    if (port < 0) {
        qWarning() << "LlamaServerManager: 空きポートが見つかりませんでした";
        return false;
    }
    return d->process->start(port, serverArguments(config, port), serverEnvironment(config));
}

void LlamaServerManager::stop()
{
    d->process->stop();
}

void LlamaServerManager::requestStop()
{
    d->process->requestStop();
}

ServerState LlamaServerManager::state() const
{
    return d->process->state();
}

QString LlamaServerManager::baseUrl() const
{
    return d->process->baseUrl();
}

int LlamaServerManager::port() const
{
    return d->process->port();
}

int LlamaServerManager::contextSize() const
{
    return d->contextSize;
}

QString LlamaServerManager::lastError() const
{
    return d->process->lastError();
}

int LlamaServerManager::findFreePort(int start)
{
    const int first = std::max(start, 1024);
    for (int port = first; port <= first + 100 && port <= 65535; ++port) {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
            server.close();
            return port;
        }
    }
    return -1;
}

QString LlamaServerManager::cacheDirectory(const std::optional<QString>& dir)
{
    if (dir && !dir->isEmpty())
        return QDir(*dir).absolutePath();
    const QString configured = qEnvironmentVariable("LLAMA_CACHE");
    if (!configured.isEmpty())
        return QDir(configured).absolutePath();
    // Where the server keeps its cache on this system.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .absoluteFilePath(QStringLiteral("llama.cpp"));
}

bool LlamaServerManager::isModelCached(const QString& model, const std::optional<QString>& dir)
{
    const qsizetype slash = model.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const qsizetype colon = model.lastIndexOf(QLatin1Char(':'));
    QString name;
    QString tag;
    if (slash < colon) {
        name = model.mid(slash + 1, colon - slash - 1);
        tag = model.mid(colon + 1);
    } else {
        name = model.mid(slash + 1);
    }
    if (name.endsWith(QLatin1String("-GGUF"), Qt::CaseInsensitive))
        name.chop(5);
    if (name.isEmpty())
        return false;
    const QString folder = cacheDirectory(dir);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !QFileInfo(canonicalFolder).isDir())
        return false;
    const QString pattern = tag.isEmpty() ? QStringLiteral("*%1*.gguf").arg(name)
                                          : QStringLiteral("*%1*%2*.gguf").arg(name, tag);
    const QRegularExpression match = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    // Linked files count when they lead to a file inside the cache (the server may keep its
    // downloads as links into a blob folder); linked folders are not entered.
    QDirIterator walk(canonicalFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    for (int seen = 0; walk.hasNext() && seen < maxCacheEntries; ++seen) {
        const QString path = walk.next();
        const QFileInfo file = walk.fileInfo();
        if (!match.match(file.fileName()).hasMatch())
            continue;
        if (file.isSymLink() && !liesInside(canonicalFolder, path))
            continue;
        if (file.size() > minimumModelBytes)
            return true;
    }
    return false;
}

} // namespace Vexalo::Orvena::Llama
