#include "online/content/RegisteredItemList.h"

#include <exception>

#include <QDebug>
#include <QStandardPaths>

#include "core/settings/Settings.h"
#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

RegisteredItemList::RegisteredItemList(Settings* settings, QObject* parent)
    : QAbstractListModel(parent)
    , settings(settings)
{
    setObjectName(QStringLiteral("RegisteredItemList"));
}

QString RegisteredItemList::kindWord(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Vexalo");
    case 1: return QStringLiteral("still");
    case 2: return QStringLiteral("animated");
    default: return QStringLiteral("Unknown");
    }
}

int RegisteredItemList::kindOfWord(const QString& word)
{
    if (word == u"Vexalo")
        return 0;
    if (word == u"still")
        return 1;
    if (word == u"animated")
        return 2;
    return 3;
}

int RegisteredItemList::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows under a row would make the views look for children that are not there.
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
    case TypeRole: return kindWord(s->itemType(row));
    case FavoriteRole: return s->itemFavorite(row);
    case DescriptionRole: return s->itemDescription(row);
    case PhysicsWeightRole:
    case BreathRole:
        qWarning() << "Deprecated role!!" << role;
        return {};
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
    if (data(index, role) == value)
        return false;
    Settings* s = settings;
    if (!s || !hasIndex(index.row(), index.column(), index.parent()) || !value.isValid())
        return false;
    const int row = index.row();
    switch (role) {
    case NameRole:
        qDebug() << "change item name" << value;
        s->setItemName(row, value.toString());
        break;
    case IconRole:
        qDebug() << "change item icon" << value;
        // The screens pass what registerIcon gave, a path; a file URL means the same file.
        s->setItemIcon(row, value.toUrl().isLocalFile() ? value.toUrl().toLocalFile() : value.toString());
        break;
    case FavoriteRole:
        qDebug() << "change item favorite" << value;
        s->setItemFavorite(row, value.toBool());
        break;
    case DescriptionRole:
        qDebug() << "change item description" << value;
        s->setItemDescription(row, value.toString());
        break;
    case PhysicsWeightRole:
    case BreathRole:
        qWarning() << "Deprecated role!!" << role;
        break;
    case FpsRole:
        qDebug() << "change item fps" << value;
        s->setItemFps(row, value.toInt());
        break;
    case EffectorWeightRole:
        qDebug() << "change item effector weight" << value;
        s->setItemEffectorWeight(row, value.toFloat());
        break;
    default:
        break;
    }
    // A rename or a favourite re-sorts the list; the row still exists, though it may now show
    // another item.
    if (row < rowCount())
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
            {PhysicsWeightRole, "physicsWeight"},
            {BreathRole, "breath"},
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

QString RegisteredItemList::registerIcon(int row)
{
    Settings* s = settings;
    if (!s)
        return {};
    QString folder = s->lastOpenedDir();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString file = QtEx::openFileName(QStringLiteral("Open Image file"), folder,
                                            QStringLiteral("Image File (*.png *.jpg *.jpeg)"));
    if (file.isEmpty())
        return {};
    s->setLastOpenedDir(file);
    try {
        return s->registerItemIcon(row, file);
    } catch (const std::exception& e) {
        qWarning() << "[registerIcon]" << file;
        qCritical() << e.what();
        QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"),
                              tr("[E302]アイテムアイコンの登録に失敗しました。"), QMessageBox::Ok});
        return {};
    }
}

int RegisteredItemList::itemIndex(const QString& urlString) const
{
    Settings* s = settings;
    if (!s)
        return -1;
    const QUrl url(urlString);
    return s->itemIndex(url.isLocalFile() ? url.toLocalFile() : urlString);
}

} // namespace Vexalo::Orvena::Viza::Qml
