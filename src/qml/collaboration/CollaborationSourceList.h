#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The devices that can feed a room with tracking: every camera, then every phone. A row's
// number is the send-source index the context and the settings use. Nothing is stored: each
// call reads the devices as they are now; only a phone change is announced.
class CollaborationSourceList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role {
        name = Qt::UserRole,
        isMobile,
        None,
    };
    Q_ENUM(Role)

    explicit CollaborationSourceList(VizaCore* core, QObject* parent = nullptr);
    ~CollaborationSourceList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every role name to the row's value; undefined values for a row outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
