#pragma once
#include <memory>

#include <QStringList>

#include "script/FrameworkScriptManager.h"

namespace Vexalo::Orvena::Framework {
class ScriptContext;
class ScriptTemplateList;
}

namespace Vexalo::Orvena::Viza {

class VizaCore;

// The application's one live script manager: which script files are enabled, the templates,
// and the link to the download manager through which scripts arrive.
class ScriptManager : public Framework::ScriptManager
{
    Q_OBJECT
public:
    ScriptManager(VizaCore* core, QObject* parent = nullptr);
    ~ScriptManager() override;

    VizaCore* vizaCore() const;
    Framework::ScriptTemplateList* templateList() const;

    void setEnabledScriptPaths(const QStringList& paths);
    QStringList enabledScriptPaths() const;
    // Adds the path to the enabled list, or removes every occurrence of it.
    void setScriptEnabledPath(const QString& path, bool enabled);

    void bindDownloadManager();

    // Registers the context and enables it when its path is among the enabled script paths.
    void addContext(Framework::ScriptContext* context);
    // The registered application scripts, in registration order.
    QList<Framework::ScriptContext*> applicationContexts() const;
    // Every model of every scene of the core synchronises with its scripts folder.
    void reloadModelScripts();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
