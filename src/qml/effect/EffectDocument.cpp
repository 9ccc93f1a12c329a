#include "qml/effect/EffectDocument.h"

#include <stdexcept>

#include <QDebug>
#include <QFile>
#include <QJsonDocument>

#include "qml/effect/Effect.h"
#include "qml/effect/ParticleBudget.h"

namespace Vexalo::Orvena::Viza::Qml {

QJsonObject effectDocument(const EffectTargets& targets)
{
    QJsonObject document{{QStringLiteral("major"), 2},
                         {QStringLiteral("minor"), 1},
                         {QStringLiteral("type"), QStringLiteral("orvena VIZA Effect")}};
    for (const auto& [key, effect] : targets.named()) {
        if (!effect)
            continue;
        const QJsonObject part = effect->exportObj();
        if (!part.isEmpty())
            document.insert(QLatin1String(key), part);
    }
    return document;
}

QJsonObject readEffectDocument(const QUrl& url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file." << file.fileName();
        throw std::runtime_error("Failed to open json file!");
    }
    if (file.size() > maxEffectDocumentBytes) {
        qWarning() << "Effect document too large:" << file.fileName() << file.size() << "bytes";
        return {};
    }
    const QByteArray bytes = file.read(maxEffectDocumentBytes + 1);
    file.close();
    // A file that grew while it was read is refused like one that was large from the start.
    if (bytes.size() > maxEffectDocumentBytes) {
        qWarning() << "Effect document too large:" << file.fileName();
        return {};
    }
    return QJsonDocument::fromJson(bytes).object();
}

void applyEffectJson(const QJsonObject& document, const EffectTargets& targets)
{
    {
        // The document's particles are fitted as a whole, so each system keeps its share.
        ParticleBudgetHold hold;
        for (const auto& [key, effect] : targets.named()) {
            if (!effect)
                continue;
            const QJsonValue part = document.value(QLatin1String(key));
            if (part.isObject())
                effect->importObj(part.toObject());
            else
                effect->reset();
        }
    }
    fitParticleBudget(targets);
    // Only now, at their fitted values, the stage builds the document's particle systems.
    for (EditableParticleLayer* layer : particleLayers(targets))
        layer->announceParticles();
}

} // namespace Vexalo::Orvena::Viza::Qml
