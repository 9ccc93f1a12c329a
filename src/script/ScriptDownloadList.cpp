#include "script/ScriptDownloadList.h"

#include <QList>
#include <QMetaEnum>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza {

struct ScriptDownloadList::Impl
{
    QList<ScriptDownloadInfo> items;
    QPointer<VizaCore> core;
};

ScriptDownloadList::ScriptDownloadList(VizaCore* core, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->core = core;
}

ScriptDownloadList::~ScriptDownloadList() = default;

int ScriptDownloadList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(d->items.size());
}

QVariant ScriptDownloadList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const ScriptDownloadInfo item = at(index.row());
    switch (role) {
    case scriptName:
        return item.scriptName;
    case downloadPath:
        return item.downloadPath;
    case target:
        return item.target;
    case version:
        return item.version;
    case description: {
        const VizaCore* core = d->core;
        const Settings* settings = core ? core->settings() : nullptr;
        const bool japanese = settings && settings->language() == QLatin1String("ja");
        return item.descriptions.value(japanese ? QStringLiteral("ja") : QStringLiteral("en"));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ScriptDownloadList::roleNames() const
{
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> all;
        const QMetaEnum roles = QMetaEnum::fromType<Role>();
        for (int i = 0; i < roles.keyCount(); ++i) {
            if (roles.value(i) != None)
                all.insert(roles.value(i), roles.key(i));
        }
        return all;
    }();
    return names;
}

bool ScriptDownloadList::append(const ScriptDownloadInfo& info)
{
    const int row = int(d->items.size());
    beginInsertRows({}, row, row);
    d->items.append(info);
    endInsertRows();
    return true;
}

void ScriptDownloadList::clear()
{
    if (d->items.isEmpty())
        return;
    beginRemoveRows({}, 0, int(d->items.size()) - 1);
    d->items.clear();
    endRemoveRows();
}

ScriptDownloadInfo ScriptDownloadList::at(int row) const
{
    return row >= 0 && row < d->items.size() ? d->items[row] : ScriptDownloadInfo{};
}

void ScriptDownloadList::connectSettings()
{
    const VizaCore* core = d->core;
    Settings* settings = core ? core->settings() : nullptr;
    if (!settings)
        return;
    connect(settings, &Settings::languageChanged, this, [this] {
        if (!d->items.isEmpty())
            emit dataChanged(index(0), index(int(d->items.size()) - 1), {description});
    });
}

} // namespace Vexalo::Orvena::Viza
