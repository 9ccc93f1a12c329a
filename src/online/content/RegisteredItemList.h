#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>

namespace Vexalo::Orvena::Viza {
class Settings;
}

namespace Vexalo::Orvena::Viza::Qml {

// The item library as a list model over the settings' item list: re-sorted (favourites first)
// whenever the list or an item's favourite, name or language changes; an item the user
// registers becomes a favourite, so it shows at the top.
class RegisteredItemList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PathRole,
        IconRole,
        TypeRole,
        FavoriteRole,
        DescriptionRole,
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

    Q_INVOKABLE void reload();
    // Writes the item's texts and values into its .viza.json; false (logged) when that fails.
    Q_INVOKABLE bool saveItem(const QUrl& url);

signals:
    void reloaded();

private:
    void onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded);

    QPointer<Settings> settings;
};

} // namespace Vexalo::Orvena::Viza::Qml
