#include "online/ai/EmotionAnalyzer.h"

#include <QNetworkAccessManager>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

EmotionAnalyzer::EmotionAnalyzer(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , networkManager(network)
{
}

EmotionAnalyzer::~EmotionAnalyzer() = default;

bool EmotionAnalyzer::isEnabled() const
{
    return enabled;
}

void EmotionAnalyzer::setEnabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    emit enabledChanged();
}

bool EmotionAnalyzer::isAiCharacterPresent() const
{
    return aiCharacterPresent;
}

void EmotionAnalyzer::setAiCharacterPresent(bool present)
{
    aiCharacterPresent = present;
}

void EmotionAnalyzer::analyze(const QList<Llm::ChatMessage>& conversation)
{
    Q_UNUSED(conversation);
}

void bindEmotionAnalyzer(Settings* settings, EmotionAnalyzer* analyzer)
{
    if (!settings || !analyzer)
        return;
    QObject::connect(analyzer, &EmotionAnalyzer::enabledChanged, settings,
                     [settings, analyzer] { settings->mirrorEmotionAnalysisEnabled(analyzer->isEnabled()); });
    analyzer->setEnabled(settings->emotionAnalysisEnabled());
}

} // namespace Vexalo::Orvena::Viza
