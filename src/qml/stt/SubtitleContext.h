#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class VizaCore;
class SubtitleService;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The AI settings screen's view of the subtitle service: its settings as properties (writes go
// to the service, which decides), its last error as text, the OBS link's state, and a copy of the caption folder.
// Without a service the properties read empty and writes do nothing.
class SubtitleContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
    Q_PROPERTY(QString baseName READ baseName WRITE setBaseName NOTIFY baseNameChanged FINAL)
    Q_PROPERTY(QString folderPath READ folderPath CONSTANT FINAL)
    Q_PROPERTY(QString wsUrl READ wsUrl WRITE setWsUrl NOTIFY wsUrlChanged FINAL)
    // Reading it may read the credential store: the screen asks only when it is shown.
    Q_PROPERTY(QString wsPassword READ wsPassword WRITE setWsPassword NOTIFY wsPasswordChanged FINAL)
    Q_PROPERTY(QString sourceName READ sourceName WRITE setSourceName NOTIFY sourceNameChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
    // The OBS link: "Idle", "Connecting", "Connected", "Identified" or "Waiting".
    Q_PROPERTY(QString obsState READ obsState NOTIFY obsStateChanged FINAL)
public:
    explicit SubtitleContext(VizaCore* core, QObject* parent = nullptr);
    ~SubtitleContext() override;

    bool enabled() const;
    void setEnabled(bool on);
    QString mode() const;
    void setMode(const QString& mode);
    QString baseName() const;
    void setBaseName(const QString& name);
    QString folderPath() const;
    QString wsUrl() const;
    void setWsUrl(const QString& url);
    QString wsPassword() const;
    void setWsPassword(const QString& password);
    QString sourceName() const;
    void setSourceName(const QString& name);
    QString errorText() const;
    QString obsState() const;

    Q_INVOKABLE void copyFolderPath();

signals:
    void enabledChanged();
    void modeChanged();
    void baseNameChanged();
    void wsUrlChanged();
    void wsPasswordChanged();
    void sourceNameChanged();
    void errorTextChanged();
    void obsStateChanged();

private:
    QPointer<SubtitleService> service;
    QString error;
};

} // namespace Vexalo::Orvena::Viza::Qml
