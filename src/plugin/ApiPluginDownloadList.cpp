#include "plugin/ApiPluginDownloadList.h"

#include <QList>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "plugin/RoleNameTable.h"

namespace Vexalo::Orvena::Viza {

struct ApiPluginDownloadList::Impl
{
    QList<ApiPluginDownloadRecord> records;
    QPointer<VizaCore> core;

    QString language() const
    {
        VizaCore* c = core;
        Settings* settings = c ? c->settings() : nullptr;
        return settings ? settings->language() : QString();
    }
};

ApiPluginDownloadList::ApiPluginDownloadList(VizaCore* core, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->core = core;
}

ApiPluginDownloadList::~ApiPluginDownloadList() = default;

int ApiPluginDownloadList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(d->records.size());
}

Qt::ItemFlags ApiPluginDownloadList::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QVariant ApiPluginDownloadList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ApiPluginDownloadRecord r = recordAt(index.row());
    switch (static_cast<Role>(role)) {
    case Role::pluginName:
        return r.name;
    case Role::pluginIcon:
        return r.icon;
    case Role::downloadPath:
        return r.downloadUrl;
    case Role::programPath:
        return r.programPath;
    case Role::developer:
        return r.developer;
    case Role::description:
        return r.descriptions.value(d->language() == QLatin1String("ja") ? QStringLiteral("ja") : QStringLiteral("en"));
    case Role::version:
        return r.version;
    case Role::isDownloaded:
        return r.isDownloaded;
    case Role::hasUpdate:
        return r.hasUpdate;
    case Role::isNew:
        return r.isNew;
    case Role::None:
        break;
    }
    return {};
}

bool ApiPluginDownloadList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || role != static_cast<int>(Role::isDownloaded) ||
        data(index, role) == value)
        return false;
    d->records[index.row()].isDownloaded = value.toBool();
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> ApiPluginDownloadList::roleNames() const
{
    static const QHash<int, QByteArray> names = roleNameTable<ApiPluginDownloadList>();
    return names;
}

void ApiPluginDownloadList::clear()
{
    if (d->records.isEmpty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    d->records.clear();
    endRemoveRows();
}

void ApiPluginDownloadList::appendRecord(const ApiPluginDownloadRecord& record)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    d->records.append(record);
    endInsertRows();
}

ApiPluginDownloadRecord ApiPluginDownloadList::recordAt(int row) const
{
    return d->records.value(row);
}

void ApiPluginDownloadList::setDownloaded(int row, bool downloaded)
{
    if (row < 0 || row >= rowCount())
        return;
    d->records[row].isDownloaded = downloaded;
    emit dataChanged(index(row), index(row), {static_cast<int>(Role::isDownloaded)});
}

void ApiPluginDownloadList::setHasUpdate(int row, bool hasUpdate)
{
    if (row < 0 || row >= rowCount())
        return;
    d->records[row].hasUpdate = hasUpdate;
    emit dataChanged(index(row), index(row), {static_cast<int>(Role::hasUpdate)});
}

void ApiPluginDownloadList::connectLanguage()
{
    VizaCore* core = d->core;
    Settings* settings = core ? core->settings() : nullptr;
    if (!settings)
        return;
    connect(settings, &Settings::languageChanged, this, [this] {
        for (int row = 0; row < rowCount(); ++row)
            emit dataChanged(index(row), index(row), {static_cast<int>(Role::description)});
    });
}

void ApiPluginDownloadList::markDownloaded(int row)
{
    setDownloaded(row, true);
    setHasUpdate(row, false);
}

} // namespace Vexalo::Orvena::Viza
