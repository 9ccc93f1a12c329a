#include "develop/LogListModel.h"

#include <utility>

#include <QStringList>

namespace Vexalo::Orvena::Viza {

LogListModel::LogListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("Log List"));
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rows.size())
        return {};
    return rows.at(index.row());
}

void LogListModel::setLog(QString file, int line, QString msg)
{
    beginResetModel();
    bool stored = false;
    if (file.isEmpty()) {
        // Without a source location the text before the first ":" names what is logged
        // ("FPS: 60"); a message without one has nothing to be kept under.
        const QStringList parts = msg.split(QLatin1Char(':'));
        if (parts.size() > 1) {
            entries[parts.front()][0] = msg;
            stored = true;
        }
    } else {
        entries[file][line] = msg;
        stored = true;
    }
    if (stored) {
        rows.clear();
        for (const QMap<int, QString>& lines : std::as_const(entries)) {
            for (const QString& text : lines)
                rows.append(text);
        }
    }
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza
