#include "plugin/ApiPluginList.h"

namespace Vexalo::Orvena::Viza {

ApiPluginList::ApiPluginList(QObject* parent)
    : QAbstractListModel(parent)
{
}

ApiPluginList::~ApiPluginList() = default;

int ApiPluginList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(records.size());
}

QVariant ApiPluginList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= records.size())
        return {};
    const ApiPluginRecord& r = records.at(index.row());
    switch (role) {
    case TokenRole: return r.token;
    case Qt::DisplayRole:
    case NameRole: return r.name;
    case DeveloperRole: return r.developer;
    case VersionRole: return r.version;
    case ApprovedRole: return r.approved;
    case EnabledRole: return r.enabled;
    case AutoStartRole: return r.autoStart;
    case ProgramPathRole: return r.programPath;
    case IsTrackingDeviceRole: return r.isTrackingDevice;
    default: return {};
    }
}

QHash<int, QByteArray> ApiPluginList::roleNames() const
{
    return {
        {TokenRole, "token"},
        {NameRole, "name"},
        {DeveloperRole, "developer"},
        {VersionRole, "version"},
        {ApprovedRole, "approved"},
        {EnabledRole, "enabled"},
        {AutoStartRole, "autoStart"},
        {ProgramPathRole, "programPath"},
        {IsTrackingDeviceRole, "isTrackingDevice"},
    };
}

ApiPluginRecord ApiPluginList::recordAt(int row) const
{
    if (row < 0 || row >= records.size())
        return {};
    return records.at(row);
}

void ApiPluginList::append(const ApiPluginRecord& record)
{
    const int row = static_cast<int>(records.size());
    beginInsertRows({}, row, row);
    records.append(record);
    endInsertRows();
}

} // namespace Vexalo::Orvena::Viza
