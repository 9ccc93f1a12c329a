#pragma once
#include <memory>

#include <QStringList>

#include "core/CoreParts.h"

namespace Vexalo::Orvena::Framework {
class ScriptContext;
}

namespace Vexalo::Orvena::Viza {

class VizaCore;

// The application's one live script manager: which script files are enabled, the templates,
// and the link to the download manager through which scripts arrive.
class ScriptManager : public ScriptManagerPort
{
    Q_OBJECT
public:
    ScriptManager(VizaCore* core, QObject* parent = nullptr);
    ~ScriptManager() override;

    VizaCore* vizaCore() const;

    void setEnabledScriptPaths(const QStringList& paths) override;
    QStringList enabledScriptPaths() const override;
    // Adds the path to the enabled list, or removes every occurrence of it.
    void setScriptEnabledPath(const QString& path, bool enabled) override;

    void bindDownloadManager() override;

    // Registers the context and enables it when its path is among the enabled script paths.
    void addContext(Framework::ScriptContext* context) override;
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
