#pragma once
#include <QAbstractListModel>
#include <QMap>
#include <QPointer>
#include <QSortFilterProxyModel>

#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Framework {
class ScriptContext;
class ScriptLogPool;
} // namespace Vexalo::Orvena::Framework

namespace Vexalo::Orvena::Viza {
class Model;
class ScriptManager;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The live model whose scripts folder holds the context; null for an application script or a
// model that is gone.
Model* modelOfScript(ScriptManager* manager, const Framework::ScriptContext* context);
// The live model of that id in any scene of the manager's core.
Model* modelById(ScriptManager* manager, Framework::SceneId id);

// Every script context of the manager in the order they were added; the switch is editable.
class ScriptList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { scriptName = Qt::UserRole, scriptFile, scriptDir, scriptType, scriptIcon, scriptEnabled };
    Q_ENUM(Role)

    explicit ScriptList(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Switching on a model's script that the user has not approved asks first: No leaves it off.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void reset();

private:
    Framework::ScriptContext* contextAt(int row) const;
    bool approve(Framework::ScriptContext* context);

    QPointer<ScriptManager> manager;
};

// The script groups: the application folder first, then one folder per loaded model. Each row
// hands out the scripts of its folder as a filtered view of the script list, one view per group
// for the life of the context.
class ScriptDirInfoList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        scriptGroupName = Qt::UserRole,
        scriptDir,
        scriptType,
        scriptTypeName,
        scriptIcon,
        scriptListModel,
        // Whether the group's scripts may run: false only for a model whose scripts the user
        // has not approved.
        scriptsApproved
    };
    Q_ENUM(Role)

    explicit ScriptDirInfoList(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptDirInfoList() override;

    void setScriptList(ScriptList* list);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void reset();

private:
    QSortFilterProxyModel* makeProxy(const QString& dir, QObject* parent) const;
    void watchApproval(Framework::ScriptContext* context);

    QPointer<ScriptManager> manager;
    QPointer<ScriptList> scriptList;
    QPointer<QSortFilterProxyModel> applicationProxy;
    mutable QMap<Framework::SceneId, QPointer<QSortFilterProxyModel>> modelProxies;
};

// The script console's lines, polled every 100 ms so that a burst reaches the views as one
// insertion; a cleared pool or a dropped block resets the list.
class ScriptLogList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { location = Qt::UserRole, type, consoleLog };
    Q_ENUM(Role)

    explicit ScriptLogList(QObject* parent = nullptr);
    ~ScriptLogList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void fetchMore(const QModelIndex& parent) override;

public slots:
    void reset();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int rows = 0;
    int block = 0;
    QPointer<Framework::ScriptLogPool> pool;
    bool inserting = false;
};

// The templates offered for a new script: the empty template first, then the user's files.
class ScriptTemplateList : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ScriptTemplateList(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptTemplateList() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The display role alone: a view's delegate then gets the name as its model data.
    QHash<int, QByteArray> roleNames() const override;

private:
    QPointer<ScriptManager> manager;
};

} // namespace Vexalo::Orvena::Viza::Qml
