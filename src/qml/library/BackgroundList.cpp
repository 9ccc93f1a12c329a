#include "qml/library/BackgroundList.h"

#include "core/VizaCore.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

BackgroundList::BackgroundList(VizaCore* core, QObject* parent)
    : QAbstractListModel(parent)
    , core(core)
{
    setObjectName(QStringLiteral("Background List"));
}

BackgroundList::~BackgroundList() = default;

int BackgroundList::rowCount(const QModelIndex& parent) const
{
    VizaCore* c = core;
    Settings* settings = c ? c->settings() : nullptr;
    return parent.isValid() || !settings ? 0 : settings->backgroundSize();
}

QVariant BackgroundList::value(int row, int role) const
{
    VizaCore* c = core;
    Settings* settings = c ? c->settings() : nullptr;
    // The content library's getters trust their index; rows outside the list have no values.
    if (!settings || row < 0 || row >= settings->backgroundSize())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return settings->backgroundName(row);
    case PathRole: return settings->backgroundUrl(row);
    case FileTypeRole: return settings->backgroundMimeType(row).section(u'/', 0, 0);
    case LocalRole: return settings->backgroundLocal(row);
    case NewestRole: return settings->backgroundNewest(row);
    case NewVersionRole: return settings->backgroundNewVersion(row);
    default: return {};
    }
}

QVariant BackgroundList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.parent().isValid())
        return {};
    return value(index.row(), role);
}

QHash<int, QByteArray> BackgroundList::roleNames() const
{
    return {{NameRole, "name"},   {PathRole, "path"},     {FileTypeRole, "fileType"},
            {LocalRole, "local"}, {NewestRole, "newest"}, {NewVersionRole, "newVersion"}};
}

QVariantMap BackgroundList::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= rowCount())
        return map;
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        map.insert(QString::fromLatin1(it.value()), value(row, it.key()));
    return map;
}

void BackgroundList::reset()
{
    beginResetModel();
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza::Qml
