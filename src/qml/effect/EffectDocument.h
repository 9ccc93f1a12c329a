#pragma once
#include <array>
#include <utility>

#include <QJsonObject>
#include <QUrl>

namespace Vexalo::Orvena::Viza::Qml {

class Effect;

// The three targets of a scene, by their names in the document.
struct EffectTargets
{
    Effect* background = nullptr;
    Effect* model = nullptr;
    Effect* overall = nullptr;

    // In the document's order, with their keys.
    std::array<std::pair<const char*, Effect*>, 3> named() const
    {
        return {{{"background", background}, {"model", model}, {"overall", overall}}};
    }
};

// Larger effect documents are no preset any tool writes; reading stops there.
inline constexpr qint64 maxEffectDocumentBytes = 16ll * 1024 * 1024;

// {"major": 2, "minor": 1, "type": "orvena VIZA Effect"} and the part of every target that has
// an effect switched on.
QJsonObject effectDocument(const EffectTargets& targets);
// The top-level object of an effect document file; an empty object for one that is not a JSON
// object or is larger than the limit (with a warning). Throws std::runtime_error "Failed to
// open json file!" when the file cannot be opened.
QJsonObject readEffectDocument(const QUrl& url);
// Each target takes its part of the document; a target without one is reset and switched off.
// Nothing else of the document is read: its type and version mark no difference.
void applyEffectJson(const QJsonObject& document, const EffectTargets& targets);

} // namespace Vexalo::Orvena::Viza::Qml
