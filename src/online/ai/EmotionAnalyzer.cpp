#include "online/ai/EmotionAnalyzer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include "core/settings/Settings.h"
#include "online/ai/LlamaServerManager.h"
#include "online/ai/LlamaServerProcess.h"

namespace Vexalo::Orvena::Viza {

using Framework::EmotionType;
using Llama::ServerState;

struct EmotionAnalyzer::Impl
{
    Llama::LlamaServerManager* server = nullptr;
    Llm::LlmClient* client = nullptr;
    bool enabled = false;
    bool aiCharacterPresent = false;
    bool warmingUp = false;
    bool restartedOnce = false;
    Status status = NotInstalled;
    QElapsedTimer requestTimer;
    QPointer<QProcess> versionProbe;
    bool described = false;
    bool standIn = false;

    qint64 elapsed() const { return requestTimer.isValid() ? requestTimer.elapsed() : -1; }
};

namespace {

bool isModelInstalled()
{
    return Llama::LlamaServerManager::isModelCached(EmotionAnalyzer::emotionModelId(), EmotionAnalyzer::modelFolder());
}

} // namespace

EmotionAnalyzer::EmotionAnalyzer(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("Emotion Analyzer"));
    d->server = new Llama::LlamaServerManager(network, this);
    d->client = new Llm::LlmClient(network, this);
    d->status = isModelInstalled() ? Installed : NotInstalled;
    connect(d->server, &Llama::LlamaServerManager::stateChanged, this, &EmotionAnalyzer::onServerStateChanged,
            Qt::DirectConnection);
    connect(d->client, &Llm::LlmClient::finished, this, &EmotionAnalyzer::onReply, Qt::DirectConnection);
    connect(d->client, &Llm::LlmClient::errorOccurred, this, &EmotionAnalyzer::onRequestError, Qt::DirectConnection);
}

EmotionAnalyzer::~EmotionAnalyzer()
{
    // The server and the client go with the children, after the private part: nothing of theirs
    // may reach this object then.
    disconnect(d->server, nullptr, this, nullptr);
    disconnect(d->client, nullptr, this, nullptr);
}

bool EmotionAnalyzer::serverIsStandIn() const
{
    return d->standIn;
}

void EmotionAnalyzer::describeServer()
{
    if (d->described || d->versionProbe)
        return;
    const QString program = Llama::LlamaServerProcess::programPath();
    if (program.isEmpty()) {
        d->described = true;
        emit serverDescribed();
        return;
    }
    auto* probe = new QProcess(this);
    d->versionProbe = probe;
    probe->setProcessChannelMode(QProcess::MergedChannels);
    // A version is a line or two: a server that says more, or says nothing for long, is only
    // no stand-in.
    auto* limit = new QTimer(probe);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, probe, [probe] { probe->kill(); });
    connect(probe, &QProcess::finished, this, [this, probe] {
        const QByteArray said = probe->read(64 * 1024);
        probe->deleteLater();
        d->described = true;
        d->standIn = said.contains("(stand-in)");
        emit serverDescribed();
    });
    connect(probe, &QProcess::errorOccurred, this, [this, probe](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        probe->deleteLater();
        d->described = true;
        emit serverDescribed();
    });
    limit->start(10000);
    probe->start(program, {QStringLiteral("--version")});
}

QString EmotionAnalyzer::emotionModelId()
{
    return QStringLiteral("ggml-org/gemma-3-1b-it-GGUF");
}

QString EmotionAnalyzer::modelFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/llama_cpp_models");
}

QString EmotionAnalyzer::emotionSystemPrompt()
{
    return QStringLiteral(
        "You are an emotion classifier. Given a conversation between userA and userB, determine what emotion userB "
        "is currently feeling. Respond with exactly one word: joy, happy, anger, sadness, surprise, fear, or neutral.");
}

Llama::ServerConfig EmotionAnalyzer::serverConfig()
{
    Llama::ServerConfig config;
    config.model = emotionModelId();
    config.port = 8180;
    config.threads = 2;
    config.batchThreads = 4;
    config.mlock = true;
    config.cacheTypeK = QStringLiteral("q8_0");
    config.cacheTypeV = QStringLiteral("q8_0");
    config.parallel = 1;
    config.checkpointMinSpacing = 32;
    config.cacheDir = modelFolder();
    return config;
}

Llm::RequestOptions EmotionAnalyzer::requestOptions()
{
    Llm::RequestOptions options;
    options.temperature = 0.0;
    options.stream = false;
    options.maxTokens = 10;
    options.timeoutMs = 15000;
    options.includeUsage = true;
    return options;
}

EmotionType EmotionAnalyzer::parseEmotion(const QString& text)
{
    static const QHash<QString, EmotionType> labels = {
        {QStringLiteral("joy"), EmotionType::Joy},         {QStringLiteral("happy"), EmotionType::Joy},
        {QStringLiteral("anger"), EmotionType::Anger},     {QStringLiteral("sadness"), EmotionType::Sadness},
        {QStringLiteral("fear"), EmotionType::Sadness},    {QStringLiteral("surprise"), EmotionType::Surprise},
        {QStringLiteral("neutral"), EmotionType::Neutral},
    };
    return labels.value(text.toLower().trimmed(), EmotionType::Neutral);
}

QString EmotionAnalyzer::emotionName(EmotionType type)
{
    switch (type) {
    case EmotionType::Joy:
        return QStringLiteral("joy");
    case EmotionType::Anger:
        return QStringLiteral("anger");
    case EmotionType::Sadness:
        return QStringLiteral("sadness");
    case EmotionType::Surprise:
        return QStringLiteral("surprise");
    default:
        return QStringLiteral("neutral");
    }
}

QString EmotionAnalyzer::conversationText(const QList<Llm::ChatMessage>& conversation)
{
    QStringList lines;
    lines.reserve(conversation.size());
    for (const Llm::ChatMessage& message : conversation) {
        const QString speaker =
            message.role == QLatin1String("assistant") ? QStringLiteral("userB") : QStringLiteral("userA");
        lines.append(speaker + QStringLiteral(": ") + message.content);
    }
    return lines.join(QLatin1Char('\n'));
}

bool EmotionAnalyzer::enabled() const
{
    return d->enabled;
}

EmotionAnalyzer::Status EmotionAnalyzer::status() const
{
    return d->status;
}

bool EmotionAnalyzer::isAiCharacterPresent() const
{
    return d->aiCharacterPresent;
}

void EmotionAnalyzer::setEnabled(bool enabled)
{
    if (d->enabled == enabled)
        return;
    d->enabled = enabled;
    reevaluate();
    emit enabledChanged();
}

void EmotionAnalyzer::setAiCharacterPresent(bool present)
{
    if (d->aiCharacterPresent == present)
        return;
    d->aiCharacterPresent = present;
    reevaluate();
}

bool EmotionAnalyzer::wanted() const
{
    return d->enabled && d->aiCharacterPresent && isModelInstalled();
}

void EmotionAnalyzer::setStatus(Status status)
{
    if (d->status == status)
        return;
    d->status = status;
    emit statusChanged();
}

void EmotionAnalyzer::reevaluate()
{
    if (d->status == Downloading)
        return;
    const ServerState state = d->server->state();
    const bool active = state == ServerState::Starting || state == ServerState::Running;
    const bool want = wanted();
    if (want && !active) {
        d->restartedOnce = false;
        d->server->start(serverConfig());
    } else if (!want && active) {
        d->server->requestStop();
    }
}

void EmotionAnalyzer::downloadModel()
{
    // While the server fetches the model, its file can land before the server says it runs; a
    // second request then must leave the download to end as downloads end, or the model's
    // arrival would never be told.
    if (d->status == Downloading)
        return;
    if (isModelInstalled()) {
        setStatus(Installed);
        return;
    }
    setStatus(Downloading);
    if (!d->server->start(serverConfig()))
        setStatus(DownloadError);
}

void EmotionAnalyzer::cancelDownload()
{
    if (d->status != Downloading)
        return;
    d->server->requestStop();
    setStatus(NotInstalled);
}

void EmotionAnalyzer::onServerStateChanged(ServerState state)
{
    switch (state) {
    case ServerState::Running:
        if (d->status == Downloading) {
            setStatus(Installed);
            emit modelPresenceChanged();
        } else if (d->status == RuntimeError) {
            setStatus(Installed);
        }
        if (wanted()) {
            d->warmingUp = true;
            sendRequest({{QStringLiteral("system"), emotionSystemPrompt()}, {QStringLiteral("user"), QStringLiteral("hi")}});
        } else {
            d->server->requestStop();
        }
        return;
    case ServerState::Idle:
    case ServerState::Error:
        if (d->status == Downloading) {
            setStatus(DownloadError);
            return;
        }
        if (d->status == Installed && wanted()) {
            if (!d->restartedOnce) {
                d->restartedOnce = true;
                qWarning() << "[emotion] llama-server stopped unexpectedly. restarting once";
                if (d->server->start(serverConfig()))
                    return;
            } else {
                qWarning() << "[emotion] llama-server failed again after restart";
            }
            setStatus(RuntimeError);
        }
        return;
    case ServerState::Starting:
    case ServerState::Stopping:
        return;
    }
}

void EmotionAnalyzer::analyze(const QList<Llm::ChatMessage>& conversation)
{
    if (!d->enabled || conversation.isEmpty() || d->server->state() != ServerState::Running || d->client->isBusy())
        return;
    sendRequest({{QStringLiteral("system"), emotionSystemPrompt()},
                 {QStringLiteral("user"), conversationText(conversation)}});
}

void EmotionAnalyzer::sendRequest(const QList<Llm::ChatMessage>& messages)
{
    d->requestTimer.restart();
    d->client->startRequest(messages, QString(), d->server->baseUrl(), std::nullopt, requestOptions());
}

void EmotionAnalyzer::onReply(const QString& finalText)
{
    const qint64 elapsed = d->elapsed();
    if (d->warmingUp) {
        d->warmingUp = false;
        qDebug() << "[emotion] warmup finished in" << elapsed << "ms";
        return;
    }
    const QString label = finalText.trimmed();
    const EmotionType type = parseEmotion(label);
    qDebug() << "[emotion] classified as" << label << "->" << emotionName(type) << "in" << elapsed << "ms";
    emit classified(type);
}

void EmotionAnalyzer::onRequestError()
{
    const qint64 elapsed = d->elapsed();
    if (!d->warmingUp)
        qWarning() << "[emotion] request failed after" << elapsed << "ms";
    d->warmingUp = false;
}

void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer)
{
    if (!settings || !analyzer)
        return;
    QObject::connect(analyzer, &EmotionAnalyzer::enabledChanged, settings,
                     [settings, analyzer] { settings->mirrorEmotionAnalysisEnabled(analyzer->enabled()); });
    analyzer->setEnabled(settings->emotionAnalysisEnabled());
}

} // namespace Vexalo::Orvena::Viza
