#include "online/content/RegisteredModelList.h"

#include <exception>

#include <QDebug>

namespace Vexalo::Orvena::Viza::Qml {

RegisteredModelList::RegisteredModelList(Settings* settings, ModelKind kind, QObject* parent)
    : QAbstractListModel(parent)
    , settings(settings)
    , kind(kind)
{
    if (!settings)
        return;
    const auto ifOwnKind = [this](ModelKind signalled) {
        if (signalled == this->kind)
            reload();
    };
    connect(settings, &Settings::modelRegistered, this, &RegisteredModelList::onRegistered);
    connect(settings, &Settings::modelUnregistered, this, [ifOwnKind](const QString&, ModelKind k) { ifOwnKind(k); });
    connect(settings, &Settings::modelNameChanged, this,
            [ifOwnKind](const QString&, const QUrl&, ModelKind k) { ifOwnKind(k); });
    connect(settings, &Settings::modelFavoriteChanged, this, ifOwnKind);
    connect(settings, &Settings::languageChanged, this, &RegisteredModelList::reload);
}

int RegisteredModelList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !settings ? 0 : settings->modelSize(kind);
}

QVariant RegisteredModelList::data(const QModelIndex& index, int role) const
{
    Settings* s = settings;
    if (!s || !index.isValid() || index.row() >= s->modelSize(kind))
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
    Settings* s = settings;
    if (!s || !index.isValid() || index.row() >= s->modelSize(kind))
        return false;
    const int row = index.row();
    switch (role) {
    case NameRole: s->setModelName(row, value.toString(), kind); return true;
    case FavoriteRole: s->setModelFavorite(row, value.toBool(), kind); return true;
    case IconSrcRole: {
        const QUrl url = value.toUrl();
        s->setModelIcon(row, url.isLocalFile() ? url.toLocalFile() : value.toString(), kind);
        break;
    }
    case DescriptionRole: s->setModelDescription(row, value.toString(), kind); break;
    default: return false;
    }
    emit dataChanged(this->index(row), this->index(row), {role});
    return true;
}

QHash<int, QByteArray> RegisteredModelList::roleNames() const
{
    return {{NameRole, "name"},           {IconSrcRole, "iconSrc"},   {ModelSrcRole, "modelSrc"},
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

bool RegisteredModelList::saveModel(const QUrl& url)
{
    Settings* s = settings;
    if (!s)
        return false;
    try {
        s->saveModel(url, kind);
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[saveModel]" << e.what();
        return false;
    }
}

void RegisteredModelList::onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded,
                                       ModelKind signalled)
{
    Settings* s = settings;
    if (!s || signalled != kind)
        return;
    const int row = s->modelIndex(registeredPath, kind);
    if (row < 0) {
        qWarning() << "Invalid model-signal!!" << srcPath << registeredPath;
        return;
    }
    if (!downloaded)
        s->setModelFavorite(row, true, kind);
    reload();
}

} // namespace Vexalo::Orvena::Viza::Qml
