#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

#include "online/ai/ChatMessage.h"
#include "online/ai/EmotionType.h"

class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza {

class Settings;

// Decides after each chat turn which emotion the AI character feels. It works only while it is
// enabled and an AI character is present; this build runs no local model, so it classifies
// nothing.
class EmotionAnalyzer : public QObject
{
    Q_OBJECT
public:
    EmotionAnalyzer(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~EmotionAnalyzer() override;

    bool isEnabled() const;
    void setEnabled(bool on);
    bool isAiCharacterPresent() const;
    void setAiCharacterPresent(bool present);

public slots:
    void analyze(const QList<Vexalo::Orvena::Llm::ChatMessage>& conversation);

signals:
    void classified(Vexalo::Orvena::Framework::EmotionType type);
    void enabledChanged();

private:
    QPointer<QNetworkAccessManager> networkManager;
    bool enabled = false;
    bool aiCharacterPresent = false;
};

// The settings keep the analyser's switch across runs: its changes are kept in the settings
// (without a signal of theirs), then the stored switch reaches it. Nothing when either is null.
void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer);

} // namespace Vexalo::Orvena::Viza
