#include "qml/script/ScriptLists.h"

#include <exception>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTimerEvent>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "qtex/Dialogs.h"
#include "script/ScriptContext.h"
#include "script/ScriptDirInfoList.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptManager.h"
#include "script/ScriptTemplateList.h"

namespace Vexalo::Orvena::Viza::Qml {

using Framework::ScriptContext;

namespace {

// QML takes a group's script list as the model of a repeater; the toolkit converts a guarded
// pointer of a registered type to a plain object pointer by itself.
const int proxyPointerType = qRegisterMetaType<QPointer<QSortFilterProxyModel>>("QPointer<QSortFilterProxyModel>");

QHash<int, QByteArray> rolesOf(const QMetaEnum& roles)
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles.keyCount(); ++i)
        names.insert(roles.value(i), roles.key(i));
    return names;
}

} // namespace

Model* modelById(ScriptManager* manager, Framework::SceneId id)
{
    VizaCore* core = manager ? manager->vizaCore() : nullptr;
    return core ? core->model(ModelId(id)) : nullptr;
}

Model* modelOfScript(ScriptManager* manager, const ScriptContext* context)
{
    if (!context || context->type() != ScriptContext::ModelScript)
        return nullptr;
    const std::optional<Framework::SceneId> id = context->modelId();
    return id ? modelById(manager, *id) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ScriptList

ScriptList::ScriptList(ScriptManager* manager, QObject* parent)
    : QAbstractListModel(parent),
      manager(manager)
{
    if (manager) {
        connect(manager, &Framework::ScriptManager::appended, this, &ScriptList::reset);
        connect(manager, &Framework::ScriptManager::removed, this, &ScriptList::reset);
        connect(manager, &Framework::ScriptManager::contextEnabledChanged, this, [this](const QString& path, bool) {
            const int rows = rowCount();
            for (int row = 0; row < rows; ++row) {
                const ScriptContext* context = contextAt(row);
                if (context && context->filePath() == path)
                    emit dataChanged(index(row), index(row), {scriptEnabled});
            }
        });
    }
    reset();
}

ScriptList::~ScriptList() = default;

ScriptContext* ScriptList::contextAt(int row) const
{
    if (!manager || row < 0)
        return nullptr;
    const QList<QPointer<ScriptContext>> contexts = manager->contexts();
    return row < contexts.size() ? contexts.at(row).data() : nullptr;
}

int ScriptList::rowCount(const QModelIndex&) const
{
    return manager ? manager->count() : 0;
}

QVariant ScriptList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role < Qt::UserRole)
        return {};
    const ScriptContext* context = contextAt(index.row());
    if (!context) {
        qWarning() << "ScriptList::data() scriptContext is null!!" << index.row() << rowCount();
        return {};
    }
    switch (role) {
    case scriptName:
        return context->name();
    case scriptFile:
        return context->filePath();
    case scriptDir:
        return QFileInfo(context->filePath()).absolutePath();
    case scriptType:
        return int(context->type());
    case scriptIcon:
        switch (context->type()) {
        case ScriptContext::ApplicationScript:
            return QUrl(QStringLiteral("qrc:/qml/images/icon_128x128.png"));
        case ScriptContext::ModelScript: {
            const QUrl icon = context->icon();
            return icon.isLocalFile() ? icon : QUrl(QStringLiteral("qrc:/qml/images/noimage.png"));
        }
        case ScriptContext::DeveloperScript:
            return QUrl(QStringLiteral("qrc:/qml/images/exclamation-circle-solid.svg"));
        }
        return {};
    case scriptEnabled:
        return context->isEnabled();
    default:
        return {};
    }
}

bool ScriptList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || data(index, role) == value || role != scriptEnabled)
        return false;
    ScriptContext* context = contextAt(index.row());
    if (!context)
        return false;
    try {
        const bool on = value.toBool();
        if (on && !approve(context)) {
            // The view's switch moved by itself: put it back.
            emit dataChanged(index, index, {scriptEnabled});
            return false;
        }
        context->setEnabled(on);
        emit dataChanged(index, index, {scriptEnabled});
        return true;
    } catch (const std::exception& e) {
        qCritical() << "ScriptList::setData() failed!!" << e.what();
        return false;
    }
}

// Code that came with a model from an archive or a peer runs only once the user said so, for
// all of that model's scripts as the folder holds them now.
bool ScriptList::approve(ScriptContext* context)
{
    if (context->isApproved())
        return true;
    Model* model = modelOfScript(manager, context);
    if (!model)
        return false;
    QStringList files;
    for (const ScriptContext* script : model->scriptContexts())
        files.append(QFileInfo(script->filePath()).fileName());
    const QString text = QCoreApplication::translate("Vexalo::Orvena::Viza::Qml::ScriptList",
                                                     "モデル「%1」のスクリプトはまだ承認されていません。\n"
                                                     "次のスクリプトの実行を許可しますか？\n\n%2")
                             .arg(model->name(), files.join(QLatin1Char('\n')));
    const QPointer<Model> guard(model);
    const QMessageBox::StandardButton answer =
        QtEx::showMessageBox({QMessageBox::Question,
                              QCoreApplication::translate("Vexalo::Orvena::Viza::Qml::ScriptList", "スクリプトの承認"),
                              text, QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes || !guard)
        return false;
    guard->setScriptsApproved(true);
    return context->isApproved();
}

Qt::ItemFlags ScriptList::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> ScriptList::roleNames() const
{
    return rolesOf(QMetaEnum::fromType<Role>());
}

void ScriptList::reset()
{
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------------------------------------
// ScriptDirInfoList

ScriptDirInfoList::ScriptDirInfoList(ScriptManager* manager, QObject* parent)
    : QAbstractListModel(parent),
      manager(manager)
{
    if (!manager)
        return;
    if (Framework::ScriptDirInfoList* dirs = manager->dirInfoList()) {
        connect(dirs, &Framework::ScriptDirInfoList::appended, this, &ScriptDirInfoList::reset);
        connect(dirs, &Framework::ScriptDirInfoList::removed, this, &ScriptDirInfoList::reset);
    }
    connect(manager, &Framework::ScriptManager::appended, this, &ScriptDirInfoList::watchApproval);
    for (const QPointer<ScriptContext>& context : manager->contexts())
        watchApproval(context);
}

ScriptDirInfoList::~ScriptDirInfoList() = default;

void ScriptDirInfoList::watchApproval(ScriptContext* context)
{
    if (!context || context->type() != ScriptContext::ModelScript)
        return;
    connect(context, &ScriptContext::approvedChanged, this, [this] {
        if (const int rows = rowCount())
            emit dataChanged(index(0), index(rows - 1), {scriptsApproved});
    });
}

QSortFilterProxyModel* ScriptDirInfoList::makeProxy(const QString& dir, QObject* parent) const
{
    auto* proxy = new QSortFilterProxyModel(parent);
    proxy->setFilterRole(ScriptList::scriptFile);
    proxy->setFilterFixedString(dir);
    proxy->setSourceModel(scriptList);
    return proxy;
}

void ScriptDirInfoList::setScriptList(ScriptList* list)
{
    scriptList = list;
    Framework::ScriptDirInfoList* dirs = manager ? manager->dirInfoList() : nullptr;
    const QList<Framework::ScriptDirInfo> entries = dirs ? dirs->entries() : QList<Framework::ScriptDirInfo>();
    applicationProxy = makeProxy(entries.isEmpty() ? QString() : entries.first().dir, this);
}

int ScriptDirInfoList::rowCount(const QModelIndex&) const
{
    Framework::ScriptDirInfoList* dirs = manager ? manager->dirInfoList() : nullptr;
    return dirs ? dirs->count() : 0;
}

QVariant ScriptDirInfoList::data(const QModelIndex& index, int role) const
{
    Framework::ScriptDirInfoList* dirs = manager ? manager->dirInfoList() : nullptr;
    if (!index.isValid() || !dirs || role < Qt::UserRole)
        return {};
    const QList<Framework::ScriptDirInfo> entries = dirs->entries();
    if (index.row() >= entries.size())
        return {};
    const Framework::ScriptDirInfo& entry = entries.at(index.row());
    switch (role) {
    case scriptGroupName:
        return entry.name;
    case scriptDir:
        return entry.dir;
    case scriptType:
        return int(entry.type);
    case scriptTypeName:
        return ScriptContext::typeName(entry.type);
    case scriptIcon:
        if (entry.icon.isEmpty())
            return QUrl();
        if (entry.icon.startsWith(QLatin1Char(':')))
            return QUrl(QStringLiteral("qrc:") + entry.icon.mid(1));
        return QUrl::fromLocalFile(entry.icon);
    case scriptListModel:
        switch (entry.type) {
        case ScriptContext::ApplicationScript:
            return QVariant::fromValue(applicationProxy);
        case ScriptContext::ModelScript: {
            if (!entry.modelId) {
                qWarning() << "Invalid Script Dir Info!! (No ModelId)";
                return {};
            }
            QPointer<QSortFilterProxyModel>& proxy = modelProxies[*entry.modelId];
            if (!proxy)
                proxy = makeProxy(entry.dir, parent());
            return QVariant::fromValue(proxy);
        }
        default:
            qWarning() << "Unknown Script Type!!" << entry.type;
            return {};
        }
    case scriptsApproved: {
        if (entry.type != ScriptContext::ModelScript || !entry.modelId)
            return true;
        const Model* model = modelById(manager, *entry.modelId);
        return !model || model->areScriptsApproved();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ScriptDirInfoList::roleNames() const
{
    return rolesOf(QMetaEnum::fromType<Role>());
}

void ScriptDirInfoList::reset()
{
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------------------------------------
// ScriptLogList

ScriptLogList::ScriptLogList(QObject* parent)
    : QAbstractListModel(parent),
      pool(Framework::ScriptLogPool::instance())
{
    startTimer(100, Qt::CoarseTimer);
    connect(pool, &Framework::ScriptLogPool::cleared, this, &ScriptLogList::reset);
}

ScriptLogList::~ScriptLogList() = default;

int ScriptLogList::rowCount(const QModelIndex&) const
{
    return rows;
}

QVariant ScriptLogList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !pool || index.row() >= pool->count())
        return {};
    const Framework::ScriptLogPool::LogItem line = pool->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.message;
    case location:
        return QFileInfo(line.fileName).fileName() + QLatin1Char(':') + QString::number(line.lineNumber);
    case type:
        return line.type;
    case consoleLog:
        return line.consoleLog;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScriptLogList::roleNames() const
{
    QHash<int, QByteArray> names = rolesOf(QMetaEnum::fromType<Role>());
    names.insert(Qt::DisplayRole, "display");
    return names;
}

void ScriptLogList::fetchMore(const QModelIndex& parent)
{
    if (!pool)
        return;
    if (block != pool->currentBlock()) {
        reset();
        return;
    }
    const int count = pool->count();
    if (rows == count)
        return;
    if (count < rows) {
        reset();
        return;
    }
    // A view may ask for more while it is told of the insertion.
    if (inserting)
        return;
    inserting = true;
    beginInsertRows(parent, rows, count - 1);
    rows = count;
    endInsertRows();
    inserting = false;
}

void ScriptLogList::reset()
{
    beginResetModel();
    block = pool ? pool->currentBlock() : 0;
    rows = pool ? pool->count() : 0;
    endResetModel();
}

void ScriptLogList::timerEvent(QTimerEvent*)
{
    fetchMore(QModelIndex());
}

// ---------------------------------------------------------------------------------------------
// ScriptTemplateList

ScriptTemplateList::ScriptTemplateList(ScriptManager* manager, QObject* parent)
    : QAbstractListModel(parent),
      manager(manager)
{}

ScriptTemplateList::~ScriptTemplateList() = default;

int ScriptTemplateList::rowCount(const QModelIndex&) const
{
    const Framework::ScriptTemplateList* templates = manager ? manager->templateList() : nullptr;
    return (templates ? templates->count() : 0) + 1;
}

QHash<int, QByteArray> ScriptTemplateList::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

QVariant ScriptTemplateList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    if (index.row() == 0)
        return QCoreApplication::translate("Vexalo::Orvena::Viza::Qml::ScriptTemplateList", "空のテンプレート");
    const Framework::ScriptTemplateList* templates = manager ? manager->templateList() : nullptr;
    const QStringList names = templates ? templates->fileNames() : QStringList();
    return index.row() - 1 < names.size() ? names.at(index.row() - 1) : QVariant();
}

} // namespace Vexalo::Orvena::Viza::Qml
