#pragma once
#include <QAbstractListModel>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class Scene;
class SceneManager;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The saved scenes as a list: one row per scene action of the scene manager, in its order.
// Views never fetch by themselves; fetchMore is how the folder is scanned again.
class SceneList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        PathRole = Qt::UserRole,
        FileRole,
        UnnamedRole,
        KeySequenceRole,
        NameRole,
        DisplayNameRole,
        RelativeFileRole,
        BackgroundEnabledRole,
        KeyRole,
        DuplicateRole,
    };

    // Scans the folder at once.
    explicit SceneList(Scene* scene, QObject* parent = nullptr);
    ~SceneList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // key, displayName and backgroundEnabled are written to the row's action and its file.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void fetchMore(const QModelIndex& parent) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void onSceneActionMoved(int from, int to);

    QPointer<Scene> scene;
    QPointer<SceneManager> manager;
};

} // namespace Vexalo::Orvena::Viza::Qml
