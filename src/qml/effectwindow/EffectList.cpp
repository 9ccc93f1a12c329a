#include "qml/effectwindow/EffectList.h"

#include "core/VizaCore.h"
#include "core/settings/Settings.h"

namespace Vexalo::Orvena::Viza::Qml {

EffectList::EffectList(VizaCore* core, QObject* parent)
    : QAbstractListModel(parent),
      core(core)
{
    setObjectName(QStringLiteral("Effect List"));
    if (Settings* settings = core ? core->settings() : nullptr) {
        // The display names follow the language.
        connect(settings, &Settings::languageChanged, this, [this] {
            const int rows = rowCount();
            if (rows > 0)
                emit dataChanged(index(0), index(rows - 1), {FileNameRole});
        });
    }
}

EffectList::~EffectList() = default;

int EffectList::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    Settings* settings = core ? core->settings() : nullptr;
    return settings ? settings->effectSize() : 0;
}

QVariant EffectList::data(const QModelIndex& index, int role) const
{
    Settings* settings = core ? core->settings() : nullptr;
    if (!settings || !index.isValid() || index.row() < 0 || index.row() >= settings->effectSize())
        return {};
    const int row = index.row();
    switch (role) {
    case 0:
    case FileNameRole:
        return settings->effectName(row);
    case JsonPathRole:
        return settings->effectFileUrl(row);
    case IconRole:
        return settings->effectIconUrl(row);
    case LocalRole:
        return settings->effectLocal(row);
    case NewestRole:
        return settings->effectNewest(row);
    case NewVersionRole:
        return settings->effectNewVersion(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> EffectList::roleNames() const
{
    return {{FileNameRole, "fileName"}, {JsonPathRole, "jsonPath"}, {IconRole, "icon"},
            {LocalRole, "local"},       {NewestRole, "newest"},     {NewVersionRole, "newVersion"}};
}

void EffectList::reset()
{
    beginResetModel();
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza::Qml
