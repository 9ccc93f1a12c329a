#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Model;
}

namespace Vexalo::Orvena::Viza::Qml {

// The motion-sync switch of the model a parameter settings window edits: whether the motion sync
// that the model's own files set up drives the mouth.
class RizadeZizaSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    RizadeZizaSettings(Model* model, QObject* parent = nullptr);
    ~RizadeZizaSettings() override;

    // The model still exists and its files gave it a usable motion sync.
    bool available() const;
    bool enabled() const;
    void setEnabled(bool enabled);

signals:
    void enabledChanged(bool enabled);

private:
    QPointer<Model> m_model;
};

} // namespace Vexalo::Orvena::Viza::Qml
