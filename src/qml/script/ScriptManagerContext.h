#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QAbstractItemModel;
class QQuickItem;

namespace Vexalo::Orvena::Viza {
class ScriptManager;
}

namespace Vexalo::Orvena::Viza::Qml {

class ScriptDirInfoList;
class ScriptList;
class ScriptLogList;
class ScriptTemplateList;

// The script window's context, over the script manager: its lists, the scripting switch and
// the operations behind its buttons; and the scene windows' way to hand their mouse to the
// scripts and show what the scripts draw.
class ScriptManagerContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* templateList READ templateList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* dirList READ dirList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* logList READ logList CONSTANT)
    Q_PROPERTY(bool scriptEnabled READ scriptEnabled WRITE setScriptEnabled NOTIFY scriptEnabledChanged)
    Q_PROPERTY(QString scriptDir READ scriptDir CONSTANT)
    Q_PROPERTY(QUrl scriptDirUrl READ scriptDirUrl CONSTANT)
    Q_PROPERTY(QAbstractItemModel* downloadList READ downloadList CONSTANT)
public:
    explicit ScriptManagerContext(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptManagerContext() override;

    ScriptManager* manager() const;

    QAbstractItemModel* templateList() const;
    QAbstractItemModel* dirList() const;
    QAbstractItemModel* logList() const;
    QAbstractItemModel* downloadList() const;
    // The list of every script context, which the groups filter.
    ScriptList* scriptList() const;
    bool scriptEnabled() const;
    void setScriptEnabled(bool value);
    QString scriptDir() const;
    QUrl scriptDirUrl() const;

    // Lays the scripts' drawings over the item, which owns them.
    Q_INVOKABLE void onCompleteLayer(QQuickItem* item);
    // Deletes the file of a listed script; any other path is refused.
    Q_INVOKABLE void removeScript(const QString& path);
    Q_INVOKABLE void openScriptDir(const QString& dir);
    // A new script in one of the group folders, never over an existing file.
    Q_INVOKABLE void createScript(const QString& dir, const QString& fileName, const QString& codeText);
    Q_INVOKABLE void reload();
    // The scene window's canvas mouse, handed to the scripts; coordinates in the canvas's
    // pixels, the wheel's turn in eighths of a degree in place of a position.
    Q_INVOKABLE void onMousePressed(float x, float y, int button);
    Q_INVOKABLE void onMouseMoved(float x, float y);
    Q_INVOKABLE void onMouseReleased(float x, float y, int button);
    Q_INVOKABLE void onMouseWheel(float x, float y);
    Q_INVOKABLE void clearLog();
    Q_INVOKABLE bool exists(const QString& dir, const QString& fileName) const;
    Q_INVOKABLE void openTemplateDir();
    // An official script of the catalogue, written only when its digest matches.
    Q_INVOKABLE void downloadScript(const QString& dir, qsizetype index);
    Q_INVOKABLE QString templateCode(const QString& fileName);
    // Asks the browser for the script API's reference page (the setting's address); false when
    // the setting holds no address.
    Q_INVOKABLE bool openApiReference();

signals:
    void scriptEnabledChanged(bool value);

private:
    bool checkDir(const QString& dir) const;
    bool writeScript(const QString& dir, const QString& fileName, const QByteArray& bytes);

    QPointer<ScriptList> scripts;
    QPointer<ScriptTemplateList> templates;
    QPointer<ScriptLogList> logs;
    QPointer<ScriptDirInfoList> dirs;
    QPointer<ScriptManager> target;
    QHash<QString, QString> templateCache;
};

} // namespace Vexalo::Orvena::Viza::Qml
