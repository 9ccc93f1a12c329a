#pragma once
#include <memory>

#include <QAbstractListModel>
#include <QStringList>

#include "plugin/ApiPluginRecord.h"

namespace Vexalo::Orvena::Viza {

// The installed plug-ins, one row per token, in the order they were added. Every request of a
// plug-in is checked against it; the plug-in window shows and edits it through its roles.
class ApiPluginList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role {
        pluginName = 256,
        pluginDeveloper,
        pluginVersion,
        apiVersion,
        pluginIcon,
        pluginEnabled,
        pluginApproved,
        pluginConnected,
        programPath,
        hasProgramPath,
        existsProgramFile,
        checksumVerified,
        autoStart,
        isTrackingDevice,
        // The page a browser plug-in came from, for the approval question.
        pluginOrigin,
        None,
    };
    Q_ENUM(Role)

    explicit ApiPluginList(QObject* parent = nullptr);
    ~ApiPluginList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Only the enabled and approved flags, and auto-start while the plug-in is enabled.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    QHash<int, QByteArray> roleNames() const override;

    // False, and nothing emitted, for a token already listed.
    bool append(const ApiPluginRecord& record);
    bool contains(const QString& token) const;
    // Default records and empty texts for tokens and rows that are not listed.
    ApiPluginRecord record(const QString& token) const;
    // The listed record of the token without a copy, valid until the list next changes; null
    // for a token that is not listed. Every request of a plug-in looks its record up.
    const ApiPluginRecord* find(const QString& token) const;
    ApiPluginRecord recordAt(int row) const;
    QString tokenAt(int row) const;
    QString nameAt(int row) const;
    int rowOf(const QString& token) const;

    // Each does nothing for a token that is not listed.
    void setVersion(const QString& token, const QString& version);
    void setApiVersion(const QString& token, const QString& apiVersion);
    void setAutoStart(const QString& token, bool autoStart);
    void setConnected(const QString& token, bool connected);
    void setOrigin(const QString& token, const QString& origin);
    // A new path or digest clears auto-start; the same two change nothing.
    void setProgram(const QString& token, const QString& programPath, const QByteArray& programHash);
    ApiPluginSubscriptions subscriptions(const QString& token) const;
    // No signal: nothing on screen shows them.
    void setSubscriptions(const QString& token, const ApiPluginSubscriptions& flags);

signals:
    void appended(const QString& token);
    void removed(const QString& token);

private:
    void changed(const QString& token, Role role);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
