#pragma once
#include <memory>

#include <QAbstractListModel>

#include "plugin/ApiPluginRecord.h"

namespace Vexalo::Orvena::Viza {

class VizaCore;

// The official plug-ins offered for download, in the catalogue's order (a row is its entry's
// index in the catalogue). Never stored; the catalogue fills it.
class ApiPluginDownloadList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Role {
        pluginName = 256,
        pluginIcon,
        downloadPath,
        programPath,
        developer,
        description,
        version,
        isDownloaded,
        hasUpdate,
        isNew,
        None,
    };
    Q_ENUM(Role)

    // The core gives the settings' language for the descriptions.
    ApiPluginDownloadList(VizaCore* core, QObject* parent = nullptr);
    ~ApiPluginDownloadList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Only isDownloaded is written.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();
    void appendRecord(const ApiPluginDownloadRecord& record);
    ApiPluginDownloadRecord recordAt(int row) const;
    // Rows outside the list are ignored.
    void setDownloaded(int row, bool downloaded);
    void setHasUpdate(int row, bool hasUpdate);
    // The descriptions follow the settings' language from now on.
    void connectLanguage();
    // A package of this row's entry arrived: downloaded, and no longer an update.
    void markDownloaded(int row);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
