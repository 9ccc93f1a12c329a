#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

// The model library of one kind (ordinary or AI models) as a list model over the settings'
// model list, re-sorted as the item library is.
class RegisteredModelList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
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
    // Writes the model's texts into its .viza.json; false (logged) when that fails.
    Q_INVOKABLE bool saveModel(const QUrl& url);

signals:
    void reloaded();

private:
    void onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded, ModelKind kind);

    QPointer<Settings> settings;
    ModelKind kind;
};

} // namespace Vexalo::Orvena::Viza::Qml
