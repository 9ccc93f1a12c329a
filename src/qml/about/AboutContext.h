#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// What the about box shows: the exact build that runs, whether the optional back ends are part
// of it, and the licence texts of what it ships.
class AboutContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString detailVersion READ detailVersion CONSTANT)
    Q_PROPERTY(bool ovrLipSyncEnabled READ ovrLipSyncEnabled CONSTANT)
    Q_PROPERTY(bool sttBackendAvailable READ sttBackendAvailable CONSTANT)
    Q_PROPERTY(QString gitHash READ gitHash CONSTANT)
    Q_PROPERTY(QString gitBranch READ gitBranch CONSTANT)

public:
    AboutContext(VizaCore* core, QObject* parent);
    ~AboutContext() override;

    // The application version, "+" and the build's detail string; the version alone without one.
    QString detailVersion() const;
    bool ovrLipSyncEnabled() const { return true; }
    bool sttBackendAvailable() const;
    QString gitHash() const;
    QString gitBranch() const;

    static QString composeDetailVersion(const QString& version, const QString& detail);

    Q_INVOKABLE void aboutQt();
    // The whole file as UTF-8: a compiled-in resource or a file of the licence folder beside the
    // program. Anything else, or a file that does not open, gives "" and one warning.
    Q_INVOKABLE QString readTextFile(const QString& path);
    Q_INVOKABLE void openSupport();

    // Where the support site lives: the default settings store's "services/support", else the
    // shipped address.
    static QUrl supportUrl();
    // The folder of licence files that may lie beside the program.
    static QString licenseFolder();

private:
    QPointer<VizaCore> core;
};

} // namespace Vexalo::Orvena::Viza::Qml
