#pragma once
#include <memory>

#include <QStringList>

#include "core/CoreParts.h"

namespace Vexalo::Orvena::Framework {
class ScriptContext;
}

namespace Vexalo::Orvena::Viza {

class ScriptDownloadList;
class VizaCore;

// The application's one live script manager: which scripts are switched on (kept across runs),
// the key filter of the scene windows, one reload of every script, and the list of official
// scripts fed from the download manager. It keeps the entry mark of the data folder: a script
// the previous run ended inside (a crash, a script the watchdog had to end the program for) is
// left off, in the settings too, until the user switches it on again, and the log, the script
// console and the main window say so.
class ScriptManager : public ScriptManagerPort
{
    Q_OBJECT
public:
    ScriptManager(VizaCore* core, QObject* parent = nullptr);
    ~ScriptManager() override;

    // The most recently made manager; null once it is gone.
    static ScriptManager* instance();

    VizaCore* vizaCore() const;

    // The scripts to switch on as their contexts arrive, and those on now.
    void setEnabledScriptPaths(const QStringList& paths) override;
    // The scripts switched on now, each once.
    QStringList enabledScriptPaths() const override;
    // Whether a context of the path that arrives later is switched on; the scripts on now stay.
    void setScriptEnabledPath(const QString& path, bool enabled) override;

    void bindDownloadManager() override;
    ScriptDownloadList* downloadList() const;
    // The list from the download manager's script catalogue; an empty catalogue keeps the rows.
    void updateDownloadList();

    // Installs the scene windows' key filter, once, before the first context; a script left off
    // for the previous run's end is off in the stored settings before any script runs.
    void initialize() override;
    // Also shows the main window why a script was left off.
    void start() override;
    // The script the previous run ended inside, empty when none; what the start reads.
    QString scriptLeftOff() const;
    // The entry mark's file in the data folder.
    static QString entryMarkPath();
    // Registers the context and enables it when its path is among the paths to switch on.
    void addContext(Framework::ScriptContext* context) override;
    // The application scripts folder scanned again, then every model's scripts folder.
    void reloadScripts();
    // The registered application scripts, in registration order.
    QList<Framework::ScriptContext*> applicationContexts() const override;
    // Every model of every scene of the core synchronises with its scripts folder.
    void reloadModelScripts();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The script manager as the core makes it: (core, parent the core).
UpperPart<ScriptManagerPort, ScriptManager> createScriptManager(VizaCore* core);

} // namespace Vexalo::Orvena::Viza
