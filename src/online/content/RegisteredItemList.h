#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class Settings;
}

namespace Vexalo::Orvena::Viza::Qml {

// The item library as a list model over the settings' item list: models used as items, still
// and animated pictures in one list, which the screens filter by the type role. The context
// that owns it reloads it (re-sorted, favourites first) whenever the library changes.
class RegisteredItemList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole,
        PathRole,
        IconRole,
        TypeRole,
        FavoriteRole,
        DescriptionRole,
        // Withdrawn: read and written they only warn; kept so the numbers after them stay.
        PhysicsWeightRole,
        BreathRole,
        FpsRole,
        LocalRole,
        NewVersionRole,
        NewestRole,
        EffectorWeightRole,
    };

    explicit RegisteredItemList(Settings* settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // Re-sorts the settings' list inside a model reset, then announces it.
    void reload();

    // Asks for a picture and copies it into the item's folder; the copy's path, or empty when
    // the dialog was cancelled or the copy failed (told in a box).
    Q_INVOKABLE QString registerIcon(int row);
    // The row of an item by its file URL or its catalogue address; -1 when not listed.
    Q_INVOKABLE int itemIndex(const QString& urlString) const;

    // The words of the item kinds as the screens and the type role use them.
    static QString kindWord(int kind);
    // Any word that is none of the three gives 3, the unknown kind.
    static int kindOfWord(const QString& word);

signals:
    void reloaded();

private:
    QPointer<Settings> settings;
};

} // namespace Vexalo::Orvena::Viza::Qml
