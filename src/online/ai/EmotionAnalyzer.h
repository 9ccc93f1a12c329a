#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "online/ai/ChatMessage.h"
#include "online/ai/EmotionType.h"
#include "online/ai/LlmClient.h"
#include "online/ai/ServerConfig.h"
#include "online/ai/ServerState.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;

// Decides after each chat turn which emotion the AI character feels, by asking a small model on
// a local LLM server it starts itself. The server runs while the switch is on, an AI character
// is present and the model is in its folder; starting it with the model absent fetches it.
// GUI thread only.
class EmotionAnalyzer : public QObject
{
    Q_OBJECT
public:
    enum Status
    {
        NotInstalled = 0,
        Downloading = 1,
        Installed = 2,
        DownloadError = 3,
        RuntimeError = 4, // failed again after the one automatic restart, or the restart was refused
    };
    Q_ENUM(Status)

    EmotionAnalyzer(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~EmotionAnalyzer() override;

    bool enabled() const;
    Status status() const;
    bool isAiCharacterPresent() const;
    // Whether the local server beside the program is this build's stand-in, which fetches no
    // real model and names the emotion from the words of the message; known once
    // describeServer has heard the server's version.
    bool serverIsStandIn() const;

    // The model repository, its folder, the classification prompt, and how server and requests
    // are set up.
    static QString emotionModelId();
    static QString modelFolder();
    static QString emotionSystemPrompt();
    static Llama::ServerConfig serverConfig();
    static Llm::RequestOptions requestOptions();
    // The model's one-word answer; Neutral for anything it does not name exactly.
    static Framework::EmotionType parseEmotion(const QString& text);
    static QString emotionName(Framework::EmotionType type);
    // The conversation as the prompt names its speakers: the assistant is userB, everyone else
    // userA.
    static QString conversationText(const QList<Llm::ChatMessage>& conversation);

public slots:
    void setEnabled(bool enabled);
    void setAiCharacterPresent(bool present);
    void downloadModel();
    void cancelDownload();
    // Asks the server beside the program for its version, once; serverDescribed follows.
    void describeServer();
    // Dropped, never queued, unless the server runs and no request is outstanding.
    void analyze(const QList<Vexalo::Orvena::Llm::ChatMessage>& conversation);

signals:
    void enabledChanged();
    void statusChanged();
    void modelPresenceChanged();
    void classified(Vexalo::Orvena::Framework::EmotionType type);
    void serverDescribed();

private:
    void reevaluate();
    bool wanted() const;
    void setStatus(Status status);
    void onServerStateChanged(Llama::ServerState state);
    void sendRequest(const QList<Llm::ChatMessage>& messages);
    void onReply(const QString& finalText);
    void onRequestError();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the analyser's switch across runs: its changes are kept in the settings
// (without a signal of theirs), then the stored switch reaches it. Nothing when either is null.
void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer);

} // namespace Vexalo::Orvena::Viza
