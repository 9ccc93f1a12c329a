#pragma once
#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Vexalo::Orvena::Viza {

struct AiChatHistoryEntry
{
    QString role; // "user" or "assistant"
    QString content;
    QDateTime timestamp; // local time of the append
};

// The chat bubbles of the AI chat window, oldest first; filled and emptied by the chat manager.
class AiChatHistoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { RoleRole = Qt::UserRole, ContentRole, TimestampRole };

    explicit AiChatHistoryModel(QObject* parent = nullptr);
    ~AiChatHistoryModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString& role, const QString& content);
    void appendEmptyAssistant();
    bool lastIsAssistant() const;
    void setLastContent(const QString& content);
    void clear();
    // An answer that belongs after another row than the last: texts queued before the first
    // answer keep their answers beside them.
    void insert(int row, const QString& role, const QString& content);
    QString roleAt(int row) const;
    void setContent(int row, const QString& content);

private:
    QList<AiChatHistoryEntry> entries;
};

} // namespace Vexalo::Orvena::Viza
