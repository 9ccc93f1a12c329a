#include "qtex/FileFilterProxyModel.h"

#include <QFileSystemModel>

namespace Vexalo::Orvena::QtEx {

FileFilterProxyModel::FileFilterProxyModel() = default;

bool FileFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        if (files->isDir(files->index(sourceRow, 0, sourceParent)))
            return true;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

} // namespace Vexalo::Orvena::QtEx
