#pragma once
#include <optional>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include "framework/model/Drawable.h"

namespace Vexalo::Orvena::Framework {

struct ModelData;
class Part;

// One offscreen group (moc version 6 on): a part's contents drawn into a target of their
// own before they are composited, with their own opacity, blend types, masks and colours.
class Offscreen : public QObject
{
    Q_OBJECT

public:
    Offscreen(qint64 index, ModelData* data, QObject* parentModel);
    ~Offscreen() override;

    // Named after the part that owns it.
    QString id() const;
    int index() const { return static_cast<int>(m_index); }
    int ownerIndex() const;
    Part* ownerPart() const;
    int renderOrder() const;
    float opacity() const;
    int maskCount() const;
    QList<Drawable*> masks() const;
    bool isCulling() const;
    bool isInvertedMask() const;
    Drawable::ColorBlendType colorBlendType() const;
    Drawable::AlphaBlendType alphaBlendType() const;
    QString colorBlendTypeString() const;
    QString alphaBlendTypeString() const;
    bool enabled() const { return m_enabled; }

    // As a drawable's: channels held to 0 to 1, a colour with a channel that is no finite number
    // refused (false).
    bool setMultiplyColor(const QColor& color);
    bool setScreenColor(const QColor& color);
    void resetMultiplyColor();
    void resetScreenColor();
    std::optional<QColor> multiplyColor() const;
    std::optional<QColor> screenColor() const;

signals:
    void enabledChanged(bool enabled);

private:
    ModelData* d;
    qint64 m_index;
    bool m_enabled = true;
};

} // namespace Vexalo::Orvena::Framework
