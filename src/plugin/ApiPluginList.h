#pragma once
#include <QAbstractListModel>
#include <QList>

#include "plugin/ApiPluginRecord.h"

namespace Vexalo::Orvena::Viza {

// The installed plug-ins, one row each, in installation order.
class ApiPluginList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        TokenRole = Qt::UserRole + 1,
        NameRole,
        DeveloperRole,
        VersionRole,
        ApprovedRole,
        EnabledRole,
        AutoStartRole,
        ProgramPathRole,
        IsTrackingDeviceRole,
    };

    explicit ApiPluginList(QObject* parent = nullptr);
    ~ApiPluginList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A default record for a row outside the list.
    ApiPluginRecord recordAt(int row) const;
    void append(const ApiPluginRecord& record);

private:
    QList<ApiPluginRecord> records;
};

} // namespace Vexalo::Orvena::Viza
