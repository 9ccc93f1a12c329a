// The official plug-ins: the download list from the catalogue, downloads and the folder actions
// of the plug-in window.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/VizaCore.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginDownloadList.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"
#include "plugin/ApiPluginManagerImpl.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString installPrefix = QStringLiteral("orvena_official_");

// Whether `path` lies below `folder` (both clean), not merely beginning with its name.
bool strictlyInside(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.size() > folder.size() + 1 && path.startsWith(folder + u'/');
}

} // namespace

QString ApiPluginManager::officialInstallFolder(const QString& file)
{
    const QString base = file.section(u'.', 0, 0);
    if (base.contains(u'/') || base.contains(u'\\'))
        return {};
    return QDir::cleanPath(DownloadManager::pluginsDir()) + u'/' + installPrefix + base;
}

QString ApiPluginManager::officialProgramPath(const QString& installFolder, const QString& program)
{
    if (installFolder.isEmpty() || program.isEmpty())
        return {};
    const QString path = QDir::cleanPath(installFolder + u'/' + program);
    return strictlyInside(path, installFolder) ? path : QString();
}

void ApiPluginManager::connectDownloadManager()
{
    VizaCore* core = d->core;
    DownloadManager* downloads = core ? core->downloadManager() : nullptr;
    if (!downloads) {
        qWarning() << "DownloadManager not available for ApiPluginManager";
        return;
    }
    d->downloads = downloads;
    connect(downloads, &DownloadManager::updateInfoChanged, this, &ApiPluginManager::reloadDownloadList);
    connect(downloads, &DownloadManager::pluginInfoDownloaded, this, &ApiPluginManager::reloadDownloadList);
    connect(downloads, &DownloadManager::pluginDownloaded, this, [this](const QUrl& url) {
        DownloadManager* source = d->downloads;
        ApiPluginDownloadList* list = d->downloadList;
        if (!source || !list)
            return;
        const QString file = url.fileName();
        const QList<OfficialPluginInfo> entries = source->pluginInfos();
        for (qsizetype row = 0; row < entries.size(); ++row) {
            if (entries[row].file == file) {
                list->markDownloaded(int(row));
                return;
            }
        }
    });
    connect(this, &ApiPluginManager::downloadRequested, downloads, &DownloadManager::download);
    if (ApiPluginDownloadList* list = d->downloadList)
        list->connectLanguage();
}

void ApiPluginManager::reloadDownloadList()
{
    DownloadManager* downloads = d->downloads;
    ApiPluginDownloadList* list = d->downloadList;
    if (!downloads || !list)
        return;
    const QList<OfficialPluginInfo> entries = downloads->pluginInfos();
    if (entries.isEmpty())
        return;
    const std::optional<OfficialContentInfo> catalogue = downloads->info();
    const QString base = catalogue ? catalogue->baseUrl : QString();
    const QDate today = QDate::currentDate();
    list->clear();
    for (const OfficialPluginInfo& entry : entries) {
        ApiPluginDownloadRecord record;
        record.name = entry.name;
        if (!entry.icon.isEmpty())
            record.icon = QStringLiteral("data:image/png;base64,%1").arg(entry.icon);
        record.downloadUrl = QUrl(QStringLiteral("%1/plugins/%2").arg(base, entry.file));
        // Catalogue texts name the folder the program lies in and the folder a removal deletes:
        // one that leaves the plug-ins folder gets no path, so no action can reach outside it.
        record.programPath = officialProgramPath(officialInstallFolder(entry.file), entry.program);
        if (record.programPath.isEmpty() && !entry.program.isEmpty())
            qWarning() << "Plugin program outside its folder:" << entry.file << entry.program;
        record.developer = entry.developer;
        for (auto it = entry.descriptions.cbegin(); it != entry.descriptions.cend(); ++it)
            record.descriptions.insert(it.key(), it.value());
        record.version = entry.version.toString();
        record.isDownloaded = !record.programPath.isEmpty() && QFileInfo::exists(record.programPath);
        record.hasUpdate = entry.newVersion;
        // A missing date counts as today.
        record.isNew = (entry.date.isValid() ? entry.date.daysTo(today) : 0) < 30;
        list->appendRecord(record);
    }
}

void ApiPluginManager::requestDownload(qsizetype row)
{
    ApiPluginDownloadList* list = d->downloadList;
    if (!list)
        return;
    const QUrl url = list->recordAt(int(row)).downloadUrl;
    if (!url.isEmpty())
        emit downloadRequested(url);
}

void ApiPluginManager::removeDownloadedPlugin(qsizetype row)
{
    ApiPluginDownloadList* list = d->downloadList;
    if (!list)
        return;
    const QString program = QDir::cleanPath(list->recordAt(int(row)).programPath);
    const QString root = QDir::cleanPath(DownloadManager::pluginsDir());
    if (program.isEmpty() || !strictlyInside(program, root))
        return;
    // The install folder is the plug-ins folder's child the program lies in, however deep.
    const QString name = program.mid(root.size() + 1).section(u'/', 0, 0);
    const QString folder = root + u'/' + name;
    const QFileInfo info(folder);
    if (!name.startsWith(installPrefix)) {
        qWarning() << "Not an official plugin folder:" << folder;
        return;
    }
    if (info.isSymLink()) {
        // The link goes; whatever it points at stays.
        QFile::remove(folder);
    } else if (info.isDir()) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        if (strictlyInside(canonical, canonicalRoot) && !canonical.mid(canonicalRoot.size() + 1).contains(u'/'))
            QDir(folder).removeRecursively();
    }
    list->setDownloaded(int(row), false);
}

void ApiPluginManager::openDownloadDirectory(qsizetype row)
{
    ApiPluginDownloadList* list = d->downloadList;
    const QString program = list ? list->recordAt(int(row)).programPath : QString();
    if (!program.isEmpty())
        DownloadManager::showFolder(QUrl::fromLocalFile(QFileInfo(program).path()));
}

void ApiPluginManager::openParentDirectory(qsizetype row)
{
    ApiPluginList* list = d->list;
    const QString program = list ? list->recordAt(int(row)).programPath : QString();
    if (!program.isEmpty() && QFileInfo::exists(program))
        DownloadManager::showFolder(QUrl::fromLocalFile(QFileInfo(program).path()));
}

} // namespace Vexalo::Orvena::Viza
