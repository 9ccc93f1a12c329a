#pragma once
#include <memory>

#include <QAbstractListModel>

namespace Vexalo::Orvena::Viza {
class VizaCore;
class Scene;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The models of the recorder's scene (a scene id of 10000 or more follows the core's current
// scene), refreshed when the scene's models change.
class ModelList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole,
        ModelIdRole,
    };

    ModelList(VizaCore* core, quint64 sceneId, QObject* parent = nullptr);
    ~ModelList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reload();

signals:
    void modelsUpdated();

private:
    Scene* scene() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml
