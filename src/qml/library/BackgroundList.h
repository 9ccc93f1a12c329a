#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The background library as a list model: the files of the backgrounds folder, then the
// official backgrounds not downloaded yet, read live from the content library at every call.
class BackgroundList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole,
        PathRole,
        FileTypeRole,
        LocalRole,
        NewestRole,
        NewVersionRole,
    };

    explicit BackgroundList(VizaCore* core, QObject* parent = nullptr);
    ~BackgroundList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Every role of the row by name; empty for a row outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

    // The content library's list changed as a whole.
    void reset();

private:
    QVariant value(int row, int role) const;

    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
