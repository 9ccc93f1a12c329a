#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

class RegisteredModelList;

// The model library's context for one kind of model: 0 character models, 1 AI models. It
// gives the model list window the registered models of its kind and the new-models mark.
class RegisteredModelContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(bool hasNewModel READ hasNewModel WRITE setHasNewModel NOTIFY hasNewModelChanged)
public:
    RegisteredModelContext(VizaCore* core, int kind, QObject* parent = nullptr);
    ~RegisteredModelContext() override;

    VizaCore* liveCore() const;
    int kind() const;
    // The library's rows; null without a core.
    QAbstractListModel* list() const;
    // Only the character models have the mark; false for AI models and without a core.
    bool hasNewModel() const;
    void setHasNewModel(bool on);

signals:
    void hasNewModelChanged();

private:
    QPointer<VizaCore> core;
    int modelKind = 0;
    QPointer<RegisteredModelList> models;
};

} // namespace Vexalo::Orvena::Viza::Qml
