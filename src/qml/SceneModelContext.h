#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class SceneModelList;

// The commands of a scene window's strip of model icons: click, Ctrl-click and Shift-click
// selection, dragging to another place in the drawing order, and removal. Rows come from QML
// and are checked against the list; a row outside it does nothing.
class SceneModelContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* list READ list NOTIFY listChanged)
    Q_PROPERTY(bool addable READ addable NOTIFY addableChanged)
public:
    SceneModelContext(VizaCore* core, quint64 id, QObject* parent = nullptr);
    ~SceneModelContext() override;

    QAbstractListModel* list() const;
    SceneModelList* modelList() const;
    // Fewer models than a scene may hold (items are not counted).
    bool addable() const;

    Q_INVOKABLE void reset();
    Q_INVOKABLE void moveData(int from, int to);
    Q_INVOKABLE void removeData(int index);
    Q_INVOKABLE void removeSelectedModels();
    Q_INVOKABLE void unselectedAll();
    Q_INVOKABLE void selectAdditional(int index);
    Q_INVOKABLE void selectRangeTo(int index);

signals:
    void listChanged();
    void modelsRemoved();
    void addableChanged();

private:
    Scene* scene() const;

    quint64 id;
    QPointer<SceneModelList> m_list;
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
