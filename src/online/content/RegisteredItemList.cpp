#include "online/content/RegisteredItemList.h"

#include <exception>

#include <QDebug>

#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

QString localPath(const QVariant& value)
{
    const QUrl url = value.toUrl();
    return url.isLocalFile() ? url.toLocalFile() : value.toString();
}

} // namespace

RegisteredItemList::RegisteredItemList(Settings* settings, QObject* parent)
    : QAbstractListModel(parent)
    , settings(settings)
{
    if (!settings)
        return;
    connect(settings, &Settings::itemRegistered, this, &RegisteredItemList::onRegistered);
    connect(settings, &Settings::itemUnregistered, this, &RegisteredItemList::reload);
    connect(settings, &Settings::itemLoaded, this, &RegisteredItemList::reload);
    connect(settings, &Settings::itemNameChanged, this, &RegisteredItemList::reload);
    connect(settings, &Settings::itemFavoriteChanged, this, &RegisteredItemList::reload);
    connect(settings, &Settings::languageChanged, this, &RegisteredItemList::reload);
}

int RegisteredItemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !settings ? 0 : settings->itemCount();
}

QVariant RegisteredItemList::data(const QModelIndex& index, int role) const
{
    Settings* s = settings;
    if (!s || !index.isValid() || index.row() >= s->itemCount())
        return {};
    const int row = index.row();
    switch (role) {
    case NameRole: return s->itemName(row);
    case PathRole: return s->itemUrl(row);
    case IconRole: return s->itemIconUrl(row);
    case TypeRole: return s->itemType(row);
    case FavoriteRole: return s->itemFavorite(row);
    case DescriptionRole: return s->itemDescription(row);
    case FpsRole: return s->itemFps(row);
    case LocalRole: return s->itemLocal(row);
    case NewVersionRole: return s->itemNewVersion(row);
    case NewestRole: return s->itemNewest(row);
    case EffectorWeightRole: return s->itemEffectorWeight(row);
    default: return {};
    }
}

bool RegisteredItemList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Settings* s = settings;
    if (!s || !index.isValid() || index.row() >= s->itemCount())
        return false;
    const int row = index.row();
    switch (role) {
    case NameRole: s->setItemName(row, value.toString()); break;
    case IconRole: s->setItemIcon(row, localPath(value)); break;
    case FavoriteRole: s->setItemFavorite(row, value.toBool()); return true;
    case DescriptionRole: s->setItemDescription(row, value.toString()); break;
    case FpsRole: s->setItemFps(row, value.toInt()); break;
    case EffectorWeightRole: s->setItemEffectorWeight(row, value.toFloat()); break;
    default: return false;
    }
    // A rename reloads the whole list; the other edits change their row only.
    if (role != NameRole && row < s->itemCount())
        emit dataChanged(this->index(row), this->index(row), {role});
    return true;
}

QHash<int, QByteArray> RegisteredItemList::roleNames() const
{
    return {{NameRole, "name"},
            {PathRole, "path"},
            {IconRole, "icon"},
            {TypeRole, "type"},
            {FavoriteRole, "favorite"},
            {DescriptionRole, "description"},
            {FpsRole, "fps"},
            {LocalRole, "local"},
            {NewVersionRole, "newVersion"},
            {NewestRole, "newest"},
            {EffectorWeightRole, "effectorWeight"}};
}

void RegisteredItemList::reload()
{
    beginResetModel();
    if (Settings* s = settings)
        s->sortItems();
    endResetModel();
    emit reloaded();
}

bool RegisteredItemList::saveItem(const QUrl& url)
{
    Settings* s = settings;
    if (!s)
        return false;
    try {
        s->saveItem(url);
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[saveItem]" << e.what();
        return false;
    }
}

void RegisteredItemList::onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded)
{
    Settings* s = settings;
    if (!s)
        return;
    const int row = s->itemIndex(registeredPath);
    if (row < 0) {
        qWarning() << "Invalid item-signal!!" << "Src:" << srcPath << " Registered:" << registeredPath;
        return;
    }
    if (!downloaded)
        s->setItemFavorite(row, true);
    reload();
}

} // namespace Vexalo::Orvena::Viza::Qml
