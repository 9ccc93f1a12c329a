#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace Vexalo::Orvena::Viza {

// The developer window's performance table: one row per measured category, kept in name
// order. It measures nothing itself; whoever measures hands complete rows to update(). Every
// value reaches QML as text. GUI thread only.
class PerformanceList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role {
        name = 256,
        frequency = 257,
        lastDuration = 258,
        average10Duration = 259,
        average100Duration = 260,
        maximum100Duration = 261,
        maximumDuration = 262,
        None = 263,
    };
    Q_ENUM(Role)

    // Frequency in Hz, durations in milliseconds.
    struct Row
    {
        QString name;
        float frequency = 0;
        float lastDuration = 0;
        float average10Duration = 0;
        float average100Duration = 0;
        float maximum100Duration = 0;
        float maximumDuration = 0;
    };

    explicit PerformanceList(QObject* parent = nullptr);

    // Replaces the row of that name in place, or inserts it where the name order puts it.
    void update(const Row& row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> rows;
};

} // namespace Vexalo::Orvena::Viza
