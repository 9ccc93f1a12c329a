#pragma once
#include <memory>
#include <optional>
#include <variant>

#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "online/ai/ChatMessage.h"
#include "online/ai/LlmError.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Llm {

struct RequestOptions
{
    double temperature = 0.7;
    bool stream = true;
    int maxTokens = -1; // sent only when above 0
    unsigned int timeoutMs = 60000;
    bool includeUsage = true;
};

// What one server refused, learnt from its answers.
struct CompatibilityFlags
{
    bool omitTemperature = false;
    bool useMaxCompletionTokens = false;
    bool omitStreamOptions = false;
    bool operator==(const CompatibilityFlags&) const = default;
};

enum class CompatibilityFix { OmitTemperature = 0, UseMaxCompletionTokens = 1, OmitStreamOptions = 2 };

enum class AuthStyle { Bearer = 0, XApiKey = 1 };

// The base URL without its trailing slashes.
QString normalizeBaseUrl(const QString& baseUrl);
bool isLoopbackHost(const QUrl& url);
// A key would travel in the clear: plain http to a host that is not this machine.
bool isInsecureApiKeyUrl(const QUrl& url, const std::optional<QString>& apiKey);
// The request for the path under the base URL with the key's headers, or why there is none.
std::variant<QNetworkRequest, Error> buildRequest(const QString& baseUrl, const QString& path,
                                                  const std::optional<QString>& apiKey, AuthStyle style);
// The fix for a 400 answer, if it names a parameter the client can leave out or rename.
std::optional<CompatibilityFix> classifyBadRequest(const QByteArray& body, const CompatibilityFlags& used,
                                                   const RequestOptions& options);
const char* fixText(std::optional<CompatibilityFix> fix);

// The chat-completions dialect of OpenAI-compatible servers: one chat request at a time, streamed
// as server-sent events or answered whole, adapted and retried when the server refuses a
// parameter, and the models list. A stream is parsed a slice at a time as it arrives, and its
// text reaches listeners at most once a frame: a server that floods deltas never holds the
// window. Results come only as signals; GUI thread only.
class LlmClient : public QObject
{
    Q_OBJECT
public:
    explicit LlmClient(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~LlmClient() override;

    void startRequest(const QList<ChatMessage>& messages, const QString& model, const QString& baseUrl,
                      const std::optional<QString>& apiKey, const RequestOptions& options);
    void fetchModels(const QString& baseUrl, const std::optional<QString>& apiKey);
    void cancel();
    bool isBusy() const;

    // How long streamed text waits at most to be handed out with what follows it.
    static constexpr int deltaIntervalMs = 16;

signals:
    // The text that came since the last one (all the pieces of a frame), and all of it so far.
    void deltaReceived(const QString& delta, const QString& accumulatedSoFar);
    void finished(const QString& finalText);
    // httpStatus: the status of the server's answer, 0 where none came.
    void errorOccurred(Vexalo::Orvena::Llm::Error error, int httpStatus);
    void requestEnded();
    void modelsReceived(const QStringList& modelIds);
    void modelsFetchFailed(Vexalo::Orvena::Llm::Error error);

private:
    struct InFlight;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Llm
