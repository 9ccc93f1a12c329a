#include "online/ai/AiChatManager.h"

#include <algorithm>
#include <cmath>

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "core/settings/Settings.h"
#include "online/account/CredentialStore.h"
#include "online/ai/AiChatHistoryModel.h"
#include "online/ai/LlmChatSession.h"
#include "online/ai/PromptContext.h"
#include "online/stt/SubtitleService.h"
#include "online/voice/VoiceOrchestrator.h"
#include "online/voice/VvmDownloader.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr const char* kApiKeyEntry = "orvena VIZA aiApiKey";
constexpr qsizetype kConversationCharacters = 5000;
constexpr qsizetype kConversationKept = 6;
// The chat view shows at most this much of an answer, and says so when there is more; the row
// and the subtitle hold one character beyond it. A view or subtitle that held all of a runaway
// answer would copy the whole of it at every piece that arrives.
constexpr qsizetype kShownCharacters = 20000;

QString shown(const QString& text)
{
    return text.size() > kShownCharacters + 1 ? text.left(kShownCharacters + 1) : text;
}

} // namespace

struct AiChatManager::Impl
{
    AiChatManager* q = nullptr;
    Llm::LlmChatSession* engine = nullptr;
    AiChatHistoryModel* history = nullptr;
    VoiceOrchestrator* voice = nullptr;
    VvmDownloader* downloader = nullptr;
    bool busy = false;
    bool ttsEnabled = false;
    std::optional<QString> userSystemPrompt;
    QString baseUrl;
    QString modelName;
    std::optional<QString> apiKey;
    AiUserProfile profile;
    QList<Llm::ChatMessage> conversation;
    bool runawayGuardEnabled = true;
    int runawayGuardMinutes = 120;
    bool roundTripLimitEnabled = true;
    int roundTripLimit = 1500;
    int roundTripCount = 0;
    // The history rows of the user entries still waiting for their answers, oldest first: each
    // answer goes right after its own question, also when several were queued.
    QList<int> awaitedRows;

    void setBusy(bool value)
    {
        if (busy == value)
            return;
        busy = value;
        emit q->busyChanged();
    }

    void rebuildContext() { engine->setContextText(buildPromptContext(profile)); }

    // The row of the answer being written, made when its first piece arrives.
    int answerRow()
    {
        if (awaitedRows.isEmpty()) {
            if (!history->lastIsAssistant())
                history->appendEmptyAssistant();
            return history->rowCount() - 1;
        }
        const int row = awaitedRows.first() + 1;
        if (history->roleAt(row) != QLatin1String("assistant") || row >= history->rowCount()) {
            history->insert(row, QStringLiteral("assistant"), QString());
            for (qsizetype i = 1; i < awaitedRows.size(); ++i) {
                if (awaitedRows[i] >= row)
                    ++awaitedRows[i];
            }
        }
        return row;
    }

    void onDelta(const QString& delta, const QString& accumulated)
    {
        const qsizetype before = accumulated.size() - delta.size();
        // What is said is what is shown: a runaway answer is not read on past the view's end.
        if (ttsEnabled && before < kShownCharacters) {
            qsizetype said = std::min(delta.size(), kShownCharacters - before);
            // A surrogate pair stays whole.
            if (said < delta.size() && said > 0 && delta.at(said - 1).isHighSurrogate())
                --said;
            voice->speak(said == delta.size() ? delta : delta.left(said));
        }
        // Past what is shown nothing changes for the view.
        if (before > kShownCharacters + 1)
            return;
        // A copy, never a share of the growing text: the next piece would copy it all again.
        const QString text = accumulated.size() > kShownCharacters + 1 ? accumulated.left(kShownCharacters + 1)
                                                                        : QString(accumulated.constData(), accumulated.size());
        history->setContent(answerRow(), text);
        emit q->assistantTextUpdated(text);
    }

    void onFinished(const QString& finalText)
    {
        history->setContent(answerRow(), shown(finalText));
        if (!awaitedRows.isEmpty())
            awaitedRows.removeFirst();
        if (ttsEnabled)
            voice->flush();
        setBusy(false);
        ++roundTripCount;
        emit q->roundTripCountChanged();
        const qsizetype question = firstUnansweredQuestion();
        conversation.insert(question < 0 ? conversation.size() : question + 1,
                            {QStringLiteral("assistant"), finalText});
        qsizetype characters = 0;
        for (const Llm::ChatMessage& message : conversation)
            characters += message.content.size();
        if (characters > kConversationCharacters && conversation.size() > kConversationKept)
            conversation = conversation.mid(conversation.size() - kConversationKept);
        emit q->turnCompleted(conversation);
        emit q->assistantTextUpdated(shown(finalText));
    }

    void onError(Llm::Error error, int status)
    {
        // What was said of a failed answer is not read on.
        voice->stop();
        if (!awaitedRows.isEmpty())
            awaitedRows.removeFirst();
        setBusy(false);
        if (const qsizetype question = firstUnansweredQuestion(); question >= 0)
            conversation.removeAt(question);
        emit q->errorOccurred(error, status);
    }

    // The oldest question without its answer: the one the chat engine answers next.
    qsizetype firstUnansweredQuestion() const
    {
        for (qsizetype i = 0; i < conversation.size(); ++i) {
            const bool answered = i + 1 < conversation.size() && conversation[i + 1].role == QLatin1String("assistant");
            if (conversation[i].role == QLatin1String("user") && !answered)
                return i;
        }
        return -1;
    }

    void setProfileList(QStringList AiUserProfile::*field, const QString& text)
    {
        const QStringList parts = splitProfileList(text);
        if (profile.*field == parts)
            return;
        profile.*field = parts;
        rebuildContext();
        emit q->profileChanged();
    }
};

AiChatManager::AiChatManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->q = this;
    d->engine = new Llm::LlmChatSession(network, this);
    d->history = new AiChatHistoryModel(this);
    d->voice = new VoiceOrchestrator(this);
    d->downloader = new VvmDownloader(network, this);
    d->voice->setVolume(0.5f);
    d->rebuildContext();
    d->engine->setSummarizerPrompt(summarizerPrompt());
    d->engine->setSummarizeEnabled(true);
    d->engine->setSummarizeInterval(10);

    using Llm::LlmChatSession;
    connect(d->engine, &LlmChatSession::deltaReceived, this,
            [this](const QString& delta, const QString& accumulated) { d->onDelta(delta, accumulated); });
    connect(d->engine, &LlmChatSession::finished, this, [this](const QString& text) { d->onFinished(text); });
    connect(d->engine, &LlmChatSession::errorOccurred, this,
            [this](Llm::Error error, int status) { d->onError(error, status); });
    connect(d->engine, &LlmChatSession::modelsReceived, this, [](const QStringList& ids) {
        qDebug().noquote() << "[AI] /models ids:" << ids.join(QStringLiteral(", "));
    });
    connect(d->engine, &LlmChatSession::modelsFetchFailed, this,
            [](Llm::Error error) { qWarning().noquote() << "[AI] /models fetch failed. error:" << int(error); });
    connect(d->engine, &LlmChatSession::connectionStatusChanged, this, &AiChatManager::connectionStatusChanged);
    connect(d->voice, &VoiceOrchestrator::speechStarted, this, &AiChatManager::speechStarted);
    connect(d->voice, &VoiceOrchestrator::speechFinished, this, &AiChatManager::speechFinished);
    connect(d->voice, &VoiceOrchestrator::voiceStylesChanged, this, &AiChatManager::voiceStylesChanged);
    connect(d->voice, &VoiceOrchestrator::outputDeviceIdChanged, this, &AiChatManager::ttsOutputDeviceIdChanged);
    connect(d->downloader, &VvmDownloader::downloadStateChanged, this, &AiChatManager::voicevoxDownloadStateChanged);
    connect(d->downloader, &VvmDownloader::downloadProgressChanged, this,
            &AiChatManager::voicevoxDownloadProgressChanged);
    connect(d->downloader, &VvmDownloader::modelInstalledChanged, this, &AiChatManager::voicevoxModelInstalledChanged);
    // Voice data that has just arrived opens the engine at once.
    connect(d->downloader, &VvmDownloader::modelInstalledChanged, this, [this] { d->voice->ensureInitialized(); });

    setObjectName(QStringLiteral("AI Chat Manager"));
}

AiChatManager::~AiChatManager()
{
    // The children outlive the private part by a moment: nothing of theirs may reach it then.
    for (QObject* child :
         {static_cast<QObject*>(d->engine), static_cast<QObject*>(d->voice), static_cast<QObject*>(d->downloader)})
        disconnect(child, nullptr, this, nullptr);
}

QString AiChatManager::defaultSystemPrompt()
{
    return tr("# 設定\n"
              "- あなたは配信中の話し相手となるAIアシスタントです。\n"
              "- あなたは配信者の相棒として会話を盛り上げます。\n"
              "\n"
              "# 性格\n"
              "- リスナーが見ていることを意識して、明るく親しみやすく振る舞ってください。\n"
              "\n"
              "# 応答規則\n"
              "- 返答は基本1〜3文で簡潔に、テンポよく行ってください。\n"
              "- 話しすぎず、配信者が返しやすいように会話を広げてください。\n"
              "- 差別、誹謗中傷、性的表現、暴力、個人情報、政治・宗教などのセンシティブな話題には触れず、"
              "深掘りしないでください。\n");
}

QString AiChatManager::summarizerPrompt()
{
    return QStringLiteral(
        "You are a conversation-history summarizer. Summarize the given conversation (and the existing summary, if "
        "any) concisely, preserving the speakers, key facts, decisions, and the context needed to continue the "
        "dialogue.\n"
        "Write the summary in the same language as the conversation. Output only the summary text, with no preamble "
        "or postamble.\n"
        "Keep the summary to at most 4 concise sentences so it always fits in a short response and is never cut off "
        "mid-sentence. As a rough size cap, aim for at most about 200 words for space-separated languages, or about "
        "250 characters for CJK languages. If it does not fit, drop older minor details and prioritize the most "
        "important facts.");
}

QString AiChatManager::normalizeBaseUrl(const QString& url)
{
    static const QLatin1String endpoint("/chat/completions");
    QString text = url.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.endsWith(endpoint, Qt::CaseInsensitive)) {
        text.chop(endpoint.size());
        while (text.endsWith(QLatin1Char('/')))
            text.chop(1);
    }
    return text;
}

QStringList AiChatManager::splitProfileList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\x{3001}\\x{FF0C}]"));
    QStringList parts;
    for (const QString& part : text.split(separators)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

bool AiChatManager::send(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (d->roundTripLimitEnabled && d->roundTripCount >= d->roundTripLimit) {
        emit roundTripLimitReached();
        return false;
    }
    d->voice->stop();
    d->history->append(QStringLiteral("user"), t);
    d->awaitedRows.append(d->history->rowCount() - 1);
    d->conversation.append({QStringLiteral("user"), t});
    d->setBusy(true);
    d->engine->setApiKey(apiKey());
    // The default prompt is worded in the interface's language of the moment: the manager is
    // made before that language is loaded, and the user may switch it.
    d->engine->setSystemPrompt(d->userSystemPrompt ? d->userSystemPrompt->trimmed() : defaultSystemPrompt());
    d->engine->send(t);
    emit requestSent();
    return true;
}

void AiChatManager::clearConversation()
{
    d->awaitedRows.clear();
    d->engine->clear();
    d->history->clear();
    d->conversation.clear();
    d->voice->stop();
    d->rebuildContext();
    d->setBusy(false);
    resetRoundTripCount();
    emit assistantTextUpdated(QString());
}

void AiChatManager::fetchModels()
{
    d->engine->setApiKey(apiKey());
    d->engine->fetchModels();
}

bool AiChatManager::busy() const
{
    return d->busy;
}

AiChatHistoryModel* AiChatManager::historyModel() const
{
    return d->history;
}

QString AiChatManager::apiKey()
{
    if (d->apiKey)
        return *d->apiKey;
    QString key = qEnvironmentVariable("QXLIVE_LLM_API_KEY");
    if (key.isEmpty())
        key = Keychain::readPassword(QLatin1String(kApiKeyEntry));
    d->apiKey = key;
    return key;
}

void AiChatManager::setApiKey(const QString& key)
{
    if (d->apiKey && *d->apiKey == key)
        return;
    d->apiKey = key;
    d->engine->setApiKey(key);
    if (key.isEmpty())
        Keychain::deletePassword(QLatin1String(kApiKeyEntry));
    else
        Keychain::writePassword(QLatin1String(kApiKeyEntry), key);
    emit apiKeyChanged();
}

QString AiChatManager::baseUrl() const
{
    return d->baseUrl;
}

void AiChatManager::setBaseUrl(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed == d->baseUrl)
        return;
    d->baseUrl = trimmed;
    d->engine->setBaseUrl(normalizeBaseUrl(trimmed));
    emit baseUrlChanged();
}

QString AiChatManager::modelName() const
{
    return d->modelName;
}

void AiChatManager::setModelName(const QString& name)
{
    if (name == d->modelName)
        return;
    d->modelName = name;
    d->engine->setModelName(name);
    emit modelNameChanged();
}

QString AiChatManager::connectionStatus() const
{
    return QString::fromLatin1(
        QMetaEnum::fromType<Llm::LlmChatSession::ConnectionStatus>().valueToKey(int(d->engine->connectionStatus())));
}

QString AiChatManager::systemPrompt() const
{
    return d->userSystemPrompt ? *d->userSystemPrompt : defaultSystemPrompt();
}

std::optional<QString> AiChatManager::userSystemPrompt() const
{
    return d->userSystemPrompt;
}

void AiChatManager::setSystemPrompt(const QString& prompt)
{
    if (prompt == systemPrompt())
        return;
    if (prompt == defaultSystemPrompt())
        d->userSystemPrompt.reset();
    else if (prompt.trimmed().isEmpty())
        d->userSystemPrompt = QString();
    else
        d->userSystemPrompt = prompt;
    d->engine->setSystemPrompt(systemPrompt().trimmed());
    emit systemPromptChanged();
}

AiUserProfile AiChatManager::profile() const
{
    return d->profile;
}

void AiChatManager::setProfile(const AiUserProfile& profile)
{
    d->profile = profile;
    d->rebuildContext();
    emit profileChanged();
}

QString AiChatManager::profileNickname() const
{
    return d->profile.nicknames.join(QStringLiteral(", "));
}

QString AiChatManager::profileLikes() const
{
    return d->profile.likes.join(QStringLiteral(", "));
}

QString AiChatManager::profileDislikes() const
{
    return d->profile.dislikes.join(QStringLiteral(", "));
}

QString AiChatManager::profileHobbies() const
{
    return d->profile.hobbies.join(QStringLiteral(", "));
}

void AiChatManager::setProfileNickname(const QString& text)
{
    d->setProfileList(&AiUserProfile::nicknames, text);
}

void AiChatManager::setProfileLikes(const QString& text)
{
    d->setProfileList(&AiUserProfile::likes, text);
}

void AiChatManager::setProfileDislikes(const QString& text)
{
    d->setProfileList(&AiUserProfile::dislikes, text);
}

void AiChatManager::setProfileHobbies(const QString& text)
{
    d->setProfileList(&AiUserProfile::hobbies, text);
}

QVariantList AiChatManager::profileCustomFields() const
{
    QVariantList fields;
    for (auto it = d->profile.custom.cbegin(); it != d->profile.custom.cend(); ++it)
        fields.append(QVariantMap{{QStringLiteral("key"), it.key()}, {QStringLiteral("value"), it.value()}});
    return fields;
}

void AiChatManager::setProfileCustomField(const QString& key, const QString& value)
{
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    if (k.isEmpty())
        return;
    if (auto it = d->profile.custom.constFind(k); it != d->profile.custom.cend() && *it == v)
        return;
    d->profile.custom.insert(k, v);
    d->rebuildContext();
    emit profileChanged();
}

void AiChatManager::removeProfileCustomField(const QString& key)
{
    if (d->profile.custom.remove(key) == 0)
        return;
    d->rebuildContext();
    emit profileChanged();
}

int AiChatManager::roundTripCount() const
{
    return d->roundTripCount;
}

void AiChatManager::resetRoundTripCount()
{
    if (d->roundTripCount == 0)
        return;
    d->roundTripCount = 0;
    emit roundTripCountChanged();
}

int AiChatManager::roundTripLimit() const
{
    return d->roundTripLimit;
}

void AiChatManager::setRoundTripLimit(int limit)
{
    limit = std::max(limit, 1);
    if (limit == d->roundTripLimit)
        return;
    d->roundTripLimit = limit;
    emit roundTripLimitChanged();
}

bool AiChatManager::roundTripLimitEnabled() const
{
    return d->roundTripLimitEnabled;
}

void AiChatManager::setRoundTripLimitEnabled(bool on)
{
    if (on == d->roundTripLimitEnabled)
        return;
    d->roundTripLimitEnabled = on;
    emit roundTripLimitEnabledChanged();
}

bool AiChatManager::runawayGuardEnabled() const
{
    return d->runawayGuardEnabled;
}

void AiChatManager::setRunawayGuardEnabled(bool on)
{
    if (on == d->runawayGuardEnabled)
        return;
    d->runawayGuardEnabled = on;
    emit runawayGuardEnabledChanged();
}

int AiChatManager::runawayGuardMinutes() const
{
    return d->runawayGuardMinutes;
}

void AiChatManager::setRunawayGuardMinutes(int minutes)
{
    minutes = std::max(minutes, 1);
    if (minutes == d->runawayGuardMinutes)
        return;
    d->runawayGuardMinutes = minutes;
    emit runawayGuardMinutesChanged();
}

bool AiChatManager::summarizeEnabled() const
{
    return d->engine->summarizeEnabled();
}

void AiChatManager::setSummarizeEnabled(bool on)
{
    if (on == d->engine->summarizeEnabled())
        return;
    d->engine->setSummarizeEnabled(on);
    emit summarizeEnabledChanged();
}

int AiChatManager::summarizeInterval() const
{
    return d->engine->summarizeInterval();
}

void AiChatManager::setSummarizeInterval(int turns)
{
    turns = std::max(turns, 4);
    if (turns == d->engine->summarizeInterval())
        return;
    d->engine->setSummarizeInterval(turns);
    emit summarizeIntervalChanged();
}

bool AiChatManager::ttsAvailable() const
{
    return VoiceOrchestrator::isAvailable();
}

bool AiChatManager::ttsEnabled() const
{
    return d->ttsEnabled;
}

void AiChatManager::setTtsEnabled(bool on)
{
    if (on == d->ttsEnabled)
        return;
    d->ttsEnabled = on;
    if (on)
        d->voice->ensureInitialized();
    else
        d->voice->stop();
    emit ttsEnabledChanged();
}

float AiChatManager::ttsVolume() const
{
    return d->voice->volume();
}

void AiChatManager::setTtsVolume(float volume)
{
    if (std::isnan(volume))
        return;
    const float before = d->voice->volume();
    d->voice->setVolume(volume);
    if (d->voice->volume() != before)
        emit ttsVolumeChanged();
}

float AiChatManager::ttsSpeed() const
{
    return d->voice->speedScale();
}

void AiChatManager::setTtsSpeed(float speed)
{
    const float before = d->voice->speedScale();
    d->voice->setSpeedScale(speed);
    if (d->voice->speedScale() != before)
        emit ttsSpeedChanged();
}

int AiChatManager::ttsStyleId() const
{
    return d->voice->styleId().value_or(-1);
}

void AiChatManager::setTtsStyleId(int id)
{
    // -1 stands for no style; the engine has no style of a negative id.
    if (id < 0)
        return;
    const int before = ttsStyleId();
    d->voice->setStyleId(id);
    if (ttsStyleId() != before)
        emit ttsStyleIdChanged();
}

QString AiChatManager::ttsOutputDeviceId() const
{
    return d->voice->outputDeviceId();
}

void AiChatManager::setTtsOutputDeviceId(const QString& id)
{
    d->voice->setOutputDeviceId(id);
}

QVariantList AiChatManager::voiceStyles() const
{
    return d->voice->voiceStyles();
}

void AiChatManager::downloadVoicevoxData()
{
    d->downloader->startDownload();
}

void AiChatManager::cancelVoicevoxDownload()
{
    d->downloader->cancelDownload();
}

QString AiChatManager::voicevoxDownloadState() const
{
    return QString::fromLatin1(
        QMetaEnum::fromType<VvmDownloader::DownloadState>().valueToKey(int(d->downloader->downloadState())));
}

float AiChatManager::voicevoxDownloadProgress() const
{
    return d->downloader->downloadProgress();
}

bool AiChatManager::voicevoxModelInstalled() const
{
    return VvmDownloader::isModelInstalled();
}

Llm::LlmChatSession* AiChatManager::chatEngine() const
{
    return d->engine;
}

VoiceOrchestrator* AiChatManager::voiceOrchestrator() const
{
    return d->voice;
}

VvmDownloader* AiChatManager::vvmDownloader() const
{
    return d->downloader;
}

void bindAiSettings(Settings* settings, AiChatManager* chat, SubtitleService* subtitles)
{
    if (!settings || !chat || !subtitles)
        return;

    auto saveConfig = [settings, chat, subtitles] {
        AiConfig c;
        c.baseUrl = chat->baseUrl();
        c.modelName = chat->modelName();
        c.systemPrompt = chat->userSystemPrompt();
        c.ttsEnabled = chat->ttsEnabled();
        c.ttsVolume = chat->ttsVolume();
        c.ttsStyleId = chat->ttsStyleId();
        c.ttsSpeed = chat->ttsSpeed();
        c.ttsOutputDeviceId = chat->ttsOutputDeviceId();
        c.subtitleEnabled = subtitles->enabled();
        c.subtitleMode = subtitles->modeName();
        c.subtitleSourceName = subtitles->sourceName();
        c.subtitleFileName = subtitles->baseName();
        c.runawayGuardEnabled = chat->runawayGuardEnabled();
        c.runawayGuardMinutes = chat->runawayGuardMinutes();
        c.roundTripLimitEnabled = chat->roundTripLimitEnabled();
        c.roundTripLimit = chat->roundTripLimit();
        c.summarizeEnabled = chat->summarizeEnabled();
        c.summarizeInterval = chat->summarizeInterval();
        settings->setAiConfig(aiConfigToJson(c));
    };
    for (auto signal : {&AiChatManager::baseUrlChanged, &AiChatManager::modelNameChanged,
                        &AiChatManager::systemPromptChanged, &AiChatManager::ttsEnabledChanged,
                        &AiChatManager::ttsVolumeChanged, &AiChatManager::ttsStyleIdChanged,
                        &AiChatManager::ttsSpeedChanged, &AiChatManager::ttsOutputDeviceIdChanged})
        QObject::connect(chat, signal, settings, saveConfig);
    for (auto signal : {&SubtitleService::enabledChanged, &SubtitleService::modeChanged,
                        &SubtitleService::sourceNameChanged, &SubtitleService::baseNameChanged})
        QObject::connect(subtitles, signal, settings, saveConfig);
    for (auto signal : {&AiChatManager::runawayGuardEnabledChanged, &AiChatManager::runawayGuardMinutesChanged,
                        &AiChatManager::roundTripLimitEnabledChanged, &AiChatManager::roundTripLimitChanged,
                        &AiChatManager::summarizeEnabledChanged, &AiChatManager::summarizeIntervalChanged})
        QObject::connect(chat, signal, settings, saveConfig);
    QObject::connect(chat, &AiChatManager::profileChanged, settings,
                     [settings, chat] { settings->setAiUserProfile(aiUserProfileToJson(chat->profile())); });

    const AiConfig config = aiConfigFromJson(settings->aiConfig());
    const QSignalBlocker quietChat(chat);
    const QSignalBlocker quietSubtitles(subtitles);
    chat->setBaseUrl(config.baseUrl);
    chat->setModelName(config.modelName);
    if (config.systemPrompt)
        chat->setSystemPrompt(*config.systemPrompt);
    chat->setTtsEnabled(config.ttsEnabled);
    chat->setTtsVolume(config.ttsVolume);
    if (config.ttsStyleId >= 0)
        chat->setTtsStyleId(config.ttsStyleId);
    chat->setTtsSpeed(config.ttsSpeed);
    chat->setTtsOutputDeviceId(config.ttsOutputDeviceId);
    chat->setProfile(aiUserProfileFromJson(settings->aiUserProfile()));
    chat->setRunawayGuardEnabled(config.runawayGuardEnabled);
    chat->setRunawayGuardMinutes(config.runawayGuardMinutes);
    chat->setRoundTripLimitEnabled(config.roundTripLimitEnabled);
    chat->setRoundTripLimit(config.roundTripLimit);
    chat->setSummarizeEnabled(config.summarizeEnabled);
    chat->setSummarizeInterval(config.summarizeInterval);
    subtitles->setBaseName(config.subtitleFileName);
    subtitles->setSourceName(config.subtitleSourceName);
    subtitles->setMode(config.subtitleMode);
    subtitles->setEnabled(config.subtitleEnabled);
}

} // namespace Vexalo::Orvena::Viza
