#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Clipboard;
class Model;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The parameter settings window's context for one model. That window is not part of this build
// yet; the main window context already makes a new one whenever its model's settings are
// loaded again, so the window finds it where it will look.
class ParameterSettingsContext : public QObject
{
    Q_OBJECT
public:
    ParameterSettingsContext(Model* model, Clipboard* clipboard, QObject* parent = nullptr);
    ~ParameterSettingsContext() override;

    Model* model() const;
    // After a save: the curves as they are now become the state the editors compare against.
    void saveCurveBaselines();

private:
    QPointer<Model> m_model;
    QPointer<Clipboard> m_clipboard;
};

} // namespace Vexalo::Orvena::Viza::Qml
