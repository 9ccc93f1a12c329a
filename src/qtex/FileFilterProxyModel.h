#pragma once

#include <QSortFilterProxyModel>

namespace Vexalo::Orvena::QtEx {

// A filter over a file-system model that never hides a directory.
class FileFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    FileFilterProxyModel();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace Vexalo::Orvena::QtEx
