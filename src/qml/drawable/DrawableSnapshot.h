#pragma once
#include <optional>

#include <QColor>
#include <QHash>
#include <QString>

namespace Vexalo::Orvena::Framework {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

// What the drawable editor can change on a model, recorded when the editor opens so that
// cancelling puts it back: per drawable id its two switches and colour overrides, per
// offscreen id its colour overrides (an empty colour is an override that is off).
struct DrawableSnapshot
{
    struct DrawableState
    {
        bool visible = true;
        bool itemAttachEnabled = true;
        std::optional<QColor> multiplyColor;
        std::optional<QColor> screenColor;
        friend bool operator==(const DrawableState&, const DrawableState&) = default;
    };
    struct OffscreenState
    {
        std::optional<QColor> multiplyColor;
        std::optional<QColor> screenColor;
        friend bool operator==(const OffscreenState&, const OffscreenState&) = default;
    };

    QHash<QString, DrawableState> drawables;
    QHash<QString, OffscreenState> offscreens;

    static DrawableSnapshot take(const Framework::Model& model);
    // Elements the model no longer has are skipped.
    void restore(Framework::Model& model) const;
};

} // namespace Vexalo::Orvena::Viza::Qml
