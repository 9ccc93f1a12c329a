#include "plugin/ApiPluginList.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include "plugin/ApiPluginManager.h"
#include "plugin/RoleNameTable.h"

namespace Vexalo::Orvena::Viza {

namespace {

// What identifies a file's contents well enough to reuse its digest: a rewrite in place
// changes the modification time or the size, a replacement the inode.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                     quint64(status.st_ino), quint64(status.st_dev)};
}

} // namespace

struct ApiPluginList::Impl
{
    QHash<QString, ApiPluginRecord> records;
    QStringList tokens;
    // The window asks for checksumVerified at every repaint; a program file is digested again
    // only when it changed.
    struct CachedDigest
    {
        FileStamp stamp;
        QByteArray digest;
    };
    mutable QHash<QString, CachedDigest> digests;

    QByteArray digestOf(const QString& path) const
    {
        const std::optional<FileStamp> stamp = stampOf(path);
        if (!stamp)
            return {};
        const auto cached = digests.constFind(path);
        if (cached != digests.cend() && cached->stamp == *stamp)
            return cached->digest;
        const QByteArray digest = ApiPluginManager::programFileHash(path, QCryptographicHash::Sha256);
        // A file that changed while it was read is digested again next time.
        if (stampOf(path) == stamp)
            digests.insert(path, {*stamp, digest});
        return digest;
    }
};

ApiPluginList::ApiPluginList(QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
}

ApiPluginList::~ApiPluginList() = default;

int ApiPluginList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(d->tokens.size());
}

Qt::ItemFlags ApiPluginList::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QVariant ApiPluginList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ApiPluginRecord r = recordAt(index.row());
    switch (static_cast<Role>(role)) {
    case Role::pluginName:
        return r.name;
    case Role::pluginDeveloper:
        return r.developer;
    case Role::pluginVersion:
        return r.version;
    case Role::apiVersion:
        return r.apiVersion;
    case Role::pluginIcon:
        return r.iconId;
    case Role::pluginEnabled:
        return r.enabled;
    case Role::pluginApproved:
        return r.approved;
    case Role::pluginConnected:
        return r.connected;
    case Role::programPath:
        return r.programPath;
    case Role::hasProgramPath:
        return !r.programPath.isEmpty();
    case Role::existsProgramFile:
        return !r.programPath.isEmpty() && QFileInfo::exists(r.programPath);
    case Role::checksumVerified:
        // Two empty digests are equal: a plug-in without a program is never "changed".
        return (r.programPath.isEmpty() ? QByteArray() : d->digestOf(r.programPath)) == r.programHash;
    case Role::autoStart:
        return r.autoStart;
    case Role::isTrackingDevice:
        return r.isTrackingDevice;
    case Role::pluginOrigin:
        return r.origin;
    case Role::None:
        break;
    }
    return {};
}

bool ApiPluginList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || data(index, role) == value)
        return false;
    ApiPluginRecord& r = d->records[d->tokens.at(index.row())];
    const bool on = value.toBool();
    switch (static_cast<Role>(role)) {
    case Role::pluginEnabled:
        r.enabled = on;
        break;
    case Role::pluginApproved:
        r.approved = on;
        break;
    case Role::autoStart:
        if (!r.enabled)
            return false;
        r.autoStart = on;
        break;
    default:
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

bool ApiPluginList::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    for (int n = 0; n < count; ++n) {
        const QString token = d->tokens.takeAt(row);
        d->records.remove(token);
        emit removed(token);
    }
    endRemoveRows();
    return true;
}

QHash<int, QByteArray> ApiPluginList::roleNames() const
{
    static const QHash<int, QByteArray> names = roleNameTable<ApiPluginList>();
    return names;
}

bool ApiPluginList::append(const ApiPluginRecord& record)
{
    if (d->records.contains(record.token))
        return false;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    d->tokens.append(record.token);
    d->records.insert(record.token, record);
    endInsertRows();
    emit appended(record.token);
    return true;
}

bool ApiPluginList::contains(const QString& token) const
{
    return d->records.contains(token);
}

ApiPluginRecord ApiPluginList::record(const QString& token) const
{
    return d->records.value(token);
}

const ApiPluginRecord* ApiPluginList::find(const QString& token) const
{
    const auto found = d->records.constFind(token);
    return found != d->records.cend() ? &*found : nullptr;
}

ApiPluginRecord ApiPluginList::recordAt(int row) const
{
    return d->records.value(tokenAt(row));
}

QString ApiPluginList::tokenAt(int row) const
{
    return d->tokens.value(row);
}

QString ApiPluginList::nameAt(int row) const
{
    return recordAt(row).name;
}

int ApiPluginList::rowOf(const QString& token) const
{
    return static_cast<int>(d->tokens.indexOf(token));
}

void ApiPluginList::changed(const QString& token, Role role)
{
    const QModelIndex at = index(rowOf(token));
    if (role == Role::None)
        emit dataChanged(at, at, {});
    else
        emit dataChanged(at, at, {static_cast<int>(role)});
}

void ApiPluginList::setVersion(const QString& token, const QString& version)
{
    if (!contains(token))
        return;
    d->records[token].version = version;
    changed(token, Role::pluginVersion);
}

void ApiPluginList::setApiVersion(const QString& token, const QString& apiVersion)
{
    if (!contains(token))
        return;
    d->records[token].apiVersion = apiVersion;
    changed(token, Role::apiVersion);
}

void ApiPluginList::setAutoStart(const QString& token, bool autoStart)
{
    if (!contains(token))
        return;
    d->records[token].autoStart = autoStart;
    changed(token, Role::autoStart);
}

void ApiPluginList::setConnected(const QString& token, bool connected)
{
    if (!contains(token))
        return;
    d->records[token].connected = connected;
    changed(token, Role::pluginConnected);
}

void ApiPluginList::setOrigin(const QString& token, const QString& origin)
{
    if (!contains(token) || d->records[token].origin == origin)
        return;
    d->records[token].origin = origin;
    changed(token, Role::pluginOrigin);
}

void ApiPluginList::setProgram(const QString& token, const QString& programPath, const QByteArray& programHash)
{
    if (!contains(token))
        return;
    ApiPluginRecord& r = d->records[token];
    if (r.programPath == programPath && r.programHash == programHash)
        return;
    r.autoStart = false;
    r.programPath = programPath;
    r.programHash = programHash;
    changed(token, Role::None);
}

ApiPluginSubscriptions ApiPluginList::subscriptions(const QString& token) const
{
    return d->records.value(token).subscriptions;
}

void ApiPluginList::setSubscriptions(const QString& token, const ApiPluginSubscriptions& flags)
{
    if (contains(token))
        d->records[token].subscriptions = flags;
}

} // namespace Vexalo::Orvena::Viza
