#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

// The model library of one kind (ordinary or AI models) as a list model over the settings'
// model list: it stores nothing of its own.
class RegisteredModelList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole,
        IconSrcRole,
        ModelSrcRole,
        LocalRole,
        NewVersionRole,
        NewestRole,
        DescriptionRole,
        FavoriteRole,
    };

    RegisteredModelList(Settings* settings, ModelKind kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void reload();
    // Copies the picture into the row's model folder; the stored icon's path, or empty (reported).
    Q_INVOKABLE QString registerIcon(int row, const QUrl& url);
    Q_INVOKABLE int modelIndex(const QString& urlString) const;
    // Every role by name; invalid values for a row outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void reloaded();

private:
    QPointer<Settings> settings;
    ModelKind kind;
};

} // namespace Vexalo::Orvena::Viza::Qml
