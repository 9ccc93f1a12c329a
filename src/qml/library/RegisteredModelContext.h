#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The model library's context for one kind of model: 0 character models, 1 AI models. Its
// screens are not part of this build yet; the GUI root already publishes one per kind.
class RegisteredModelContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int kind READ kind CONSTANT)
public:
    RegisteredModelContext(VizaCore* core, int kind, QObject* parent = nullptr);
    ~RegisteredModelContext() override;

    VizaCore* liveCore() const;
    int kind() const;

private:
    QPointer<VizaCore> core;
    int modelKind = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
