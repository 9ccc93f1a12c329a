#include "online/content/RegisteredModelList.h"

#include <exception>

#include <QDebug>

#include "qtex/Dialogs.h"

namespace Vexalo::Orvena::Viza::Qml {

RegisteredModelList::RegisteredModelList(Settings* settings, ModelKind kind, QObject* parent)
    : QAbstractListModel(parent)
    , settings(settings)
    , kind(kind)
{
    setObjectName(kind == ModelKind::Ai ? QStringLiteral("Registered AI Model List")
                                        : QStringLiteral("Registered Model List"));
}

int RegisteredModelList::rowCount(const QModelIndex&) const
{
    Settings* s = settings;
    return s ? s->modelSize(kind) : 0;
}

QVariant RegisteredModelList::data(const QModelIndex& index, int role) const
{
    Settings* s = settings;
    // The settings' getters trust the row; a stale view's row must not reach them.
    if (!s || !index.isValid() || index.row() < 0 || index.row() >= s->modelSize(kind))
        return {};
    const int row = index.row();
    switch (role) {
    case NameRole: return s->modelName(row, kind);
    case IconSrcRole: return s->modelIconUrl(row, kind);
    case ModelSrcRole: return s->modelUrl(row, kind);
    case LocalRole: return s->modelLocal(row, kind);
    case NewVersionRole: return s->modelNewVersion(row, kind);
    case NewestRole: return s->modelNewest(row, kind);
    case DescriptionRole: return s->modelDescription(row, kind);
    case FavoriteRole: return s->modelFavorite(row, kind);
    default: return {};
    }
}

bool RegisteredModelList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (data(index, role) == value)
        return false;
    Settings* s = settings;
    if (!s || !hasIndex(index.row(), index.column(), index.parent()) || !value.isValid())
        return false;
    const int row = index.row();
    switch (role) {
    case NameRole:
        qDebug() << "change model name" << value;
        s->setModelName(row, value.toString(), kind);
        break;
    case IconSrcRole: {
        qDebug() << "change model icon" << value;
        const QUrl url = value.toUrl();
        s->setModelIcon(row, url.isLocalFile() ? url.toLocalFile() : value.toString(), kind);
        break;
    }
    case DescriptionRole:
        qDebug() << "change model description" << value;
        s->setModelDescription(row, value.toString(), kind);
        break;
    case FavoriteRole:
        qDebug() << "change model favorite" << value;
        s->setModelFavorite(row, value.toBool(), kind);
        break;
    default: break;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> RegisteredModelList::roleNames() const
{
    return {{NameRole, "name"},           {IconSrcRole, "iconSrc"},       {ModelSrcRole, "modelSrc"},
            {LocalRole, "local"},         {NewVersionRole, "newVersion"}, {NewestRole, "newest"},
            {DescriptionRole, "description"}, {FavoriteRole, "favorite"}};
}

void RegisteredModelList::reload()
{
    beginResetModel();
    if (Settings* s = settings)
        s->sortModels(kind);
    endResetModel();
    emit reloaded();
}

QString RegisteredModelList::registerIcon(int row, const QUrl& url)
{
    Settings* s = settings;
    if (!s)
        return {};
    try {
        return s->registerModelIcon(row, url.toLocalFile(), kind);
    } catch (const std::exception& e) {
        qWarning() << "[registerIcon]" << url;
        qCritical() << e.what();
        QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), tr("[E302]モデルアイコンの登録に失敗しました。"),
                              QMessageBox::Ok});
        return {};
    }
}

int RegisteredModelList::modelIndex(const QString& urlString) const
{
    Settings* s = settings;
    if (!s)
        return -1;
    const QUrl url(urlString);
    return s->modelIndex(url.isLocalFile() ? url.toLocalFile() : urlString, kind);
}

QVariantMap RegisteredModelList::get(int row) const
{
    QVariantMap map;
    const QModelIndex at = index(row, 0);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromLatin1(it.value()), data(at, it.key()));
    return map;
}

} // namespace Vexalo::Orvena::Viza::Qml
