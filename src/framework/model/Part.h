#pragma once
#include <optional>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

struct ModelData;

// One part of a loaded model: a node of its part tree with an opacity. An opacity set from
// outside overrides the core's from the next frame on, for good.
class Part : public QObject
{
    Q_OBJECT

public:
    Part(qint64 index, ModelData* data, QObject* parentModel);
    ~Part() override;

    QString id() const;
    int index() const { return static_cast<int>(m_index); }
    // From the model's display information; empty without an entry.
    QString name() const;
    QString displayName() const;

    float opacity() const;
    // Writes the core's input for its next update, only on a real change.
    void setCoreOpacity(float value);
    // Switches the override on and stores value clamped to 0..1 (NaN gives 0).
    void setOpacity(float value);
    bool isOpacityOverridden() const { return m_opacityOverridden; }
    float opacityOverride() const { return m_opacityOverride; }

    // The core's index of the parent part; -1 for a top-level part.
    int parentPartIndex() const;
    Part* parentPart() const;
    QList<Part*> childParts() const;

    // Colour override of the part and, through the part tree, of what lies under it; an
    // invalid colour switches it off. Channels are held to 0 to 1; a colour with a channel that
    // is no finite number is refused (false) and nothing changes.
    bool setMultiplyColor(const QColor& color);
    bool setScreenColor(const QColor& color);
    std::optional<QColor> multiplyColor() const;
    std::optional<QColor> screenColor() const;

private:
    qint64 m_index;
    ModelData* d;
    bool m_opacityOverridden = false;
    float m_opacityOverride = 0.0f;
};

} // namespace Vexalo::Orvena::Framework
