#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QString>

namespace Vexalo::Orvena::Viza {

// A watch of the log for the developer window: one row per source location that logs, with
// its latest message, so a value logged every frame can be read at a glance. Rows are grouped
// by file (or, for a message without one, by the text before its first ":") and ordered by
// line within a file. GUI thread only.
class LogListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LogListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void setLog(QString file, int line, QString msg);

private:
    QMap<QString, QMap<int, QString>> entries;
    QList<QString> rows;
};

} // namespace Vexalo::Orvena::Viza
