#pragma once
#include <QJsonObject>
#include <QObject>

namespace Vexalo::Orvena::Viza::Qml {

// The effects of one target of a scene (its background, its models and items, or the whole
// picture). This build draws no effect layers: an effect holds the document part of its
// target as it was imported and gives it back, so a stored effect survives the run unchanged.
class Effect : public QObject
{
    Q_OBJECT
public:
    explicit Effect(QObject* parent = nullptr);
    ~Effect() override;

    // The target's part of an effect document; empty while no effect of the target is in use.
    QJsonObject toJson() const;
    // Takes the target's part of an effect document; an empty object resets the effect.
    void importObj(const QJsonObject& obj);
    void reset();

private:
    QJsonObject m_document;
};

} // namespace Vexalo::Orvena::Viza::Qml
