#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class MaintenanceTool;
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The update window's context: it republishes the update notice of the core's maintenance tool.
// The update window itself is not part of this build yet; the GUI root already publishes the
// context, so the screens find it where they will look.
class UpdaterContext : public QObject
{
    Q_OBJECT
    // What the update notice of the core's maintenance tool announces; the main window's menu
    // marks it and opens the update window on it.
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(bool latestVersionAvailable READ latestVersionAvailable NOTIFY latestVersionAvailableChanged)
public:
    explicit UpdaterContext(VizaCore* core, QObject* parent = nullptr);
    ~UpdaterContext() override;

    VizaCore* liveCore() const;

    // Read live from the tool: empty once it is gone.
    QString latestVersion() const;
    bool latestVersionAvailable() const { return available; }

signals:
    void latestVersionChanged();
    void latestVersionAvailableChanged();

private:
    QPointer<VizaCore> core;
    QPointer<MaintenanceTool> tool;
    bool available = false;
};

} // namespace Vexalo::Orvena::Viza::Qml
