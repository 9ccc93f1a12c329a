#include "qml/ai/EmotionContext.h"

#include <QMetaEnum>

#include "core/VizaCore.h"
#include "online/ai/EmotionAnalyzer.h"

namespace Vexalo::Orvena::Viza::Qml {

EmotionContext::EmotionContext(VizaCore* core, QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Emotion"));
    analyzer = core ? core->emotionAnalyzer() : nullptr;
    if (EmotionAnalyzer* source = analyzer) {
        connect(source, &EmotionAnalyzer::enabledChanged, this, &EmotionContext::enabledChanged, Qt::DirectConnection);
        connect(source, &EmotionAnalyzer::statusChanged, this, &EmotionContext::statusChanged, Qt::DirectConnection);
        connect(source, &EmotionAnalyzer::modelPresenceChanged, this, &EmotionContext::statusChanged,
                Qt::DirectConnection);
        connect(source, &EmotionAnalyzer::serverDescribed, this, &EmotionContext::serverStandInChanged,
                Qt::DirectConnection);
        // The card says what its download brings: a real model, or the stand-in's empty file.
        source->describeServer();
    }
}

EmotionContext::~EmotionContext() = default;

bool EmotionContext::enabled() const
{
    const EmotionAnalyzer* source = analyzer;
    return source && source->enabled();
}

void EmotionContext::setEnabled(bool enabled)
{
    if (EmotionAnalyzer* source = analyzer)
        source->setEnabled(enabled);
}

QString EmotionContext::status() const
{
    const EmotionAnalyzer* source = analyzer;
    if (!source)
        return QString();
    const QMetaEnum status = EmotionAnalyzer::staticMetaObject.enumerator(
        EmotionAnalyzer::staticMetaObject.indexOfEnumerator("Status"));
    return QString::fromLatin1(status.valueToKey(source->status()));
}

bool EmotionContext::serverStandIn() const
{
    const EmotionAnalyzer* source = analyzer;
    return source && source->serverIsStandIn();
}

void EmotionContext::downloadModel()
{
    if (EmotionAnalyzer* source = analyzer)
        source->downloadModel();
}

void EmotionContext::cancelDownload()
{
    if (EmotionAnalyzer* source = analyzer)
        source->cancelDownload();
}

} // namespace Vexalo::Orvena::Viza::Qml
