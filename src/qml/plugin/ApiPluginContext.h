#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace Vexalo::Orvena::Viza {
class ApiPluginManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The plug-in window's one object: it forwards to the plug-in manager and its two lists, and
// lists the installed tracking devices for the camera settings. Nothing is cached; without a
// manager every value is empty and every call does nothing.
class ApiPluginContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(bool listening READ listening WRITE setListening NOTIFY listeningChanged)
    // The port the server listens on (0 while off), and the one asked for when another program
    // held it (0 when the server got the port it asked for).
    Q_PROPERTY(int portInUse READ portInUse NOTIFY portInUseChanged)
    Q_PROPERTY(int takenPort READ takenPort NOTIFY portInUseChanged)
    Q_PROPERTY(bool configuredPortTaken READ configuredPortTaken NOTIFY portInUseChanged)
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(QAbstractListModel* downloadList READ downloadList CONSTANT)
    Q_PROPERTY(QStringList trackingDeviceNames READ trackingDeviceNames NOTIFY trackingDeviceNamesChanged)
    Q_PROPERTY(QStringList trackingDeviceTokens READ trackingDeviceTokens NOTIFY trackingDeviceTokensChanged)
public:
    explicit ApiPluginContext(ApiPluginManager* manager, QObject* parent = nullptr);
    ~ApiPluginContext() override;

    ApiPluginManager* manager() const;

    int port() const;
    // Refused by the manager while it listens.
    void setPort(int port);
    bool listening() const;
    void setListening(bool on);
    int portInUse() const;
    int takenPort() const;
    bool configuredPortTaken() const { return takenPort() != 0; }
    QAbstractListModel* list() const;
    QAbstractListModel* downloadList() const;
    QStringList trackingDeviceNames() const;
    QStringList trackingDeviceTokens() const;

    // A connected plug-in is told its launch button was pressed; another has its program started.
    Q_INVOKABLE void launchPlugin(qsizetype row);
    Q_INVOKABLE void openParentDirectory(qsizetype row);
    Q_INVOKABLE void downloadPlugin(qsizetype row);
    Q_INVOKABLE void openDownloadDirectory(qsizetype row);
    Q_INVOKABLE void removePlugin(qsizetype row);

signals:
    void portChanged(int port);
    void listeningChanged(bool on);
    void portInUseChanged();
    void trackingDeviceNamesChanged();
    void trackingDeviceTokensChanged();

private:
    QStringList trackingDevices(bool names) const;

    QPointer<ApiPluginManager> target;
};

} // namespace Vexalo::Orvena::Viza::Qml
