#pragma once
#include <memory>

#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

class Settings;

// Puts the AI character's current reply where a streaming program shows it as a caption: a
// text file in the data folder or a text input of OBS over its WebSocket server. Owns one
// backend of each kind; the one of the chosen mode is current and runs while the service is
// enabled, always showing the last text handed in.
class SubtitleService : public QObject
{
    Q_OBJECT
public:
    enum class Mode { File = 0, ObsWebSocket = 1 };
    Q_ENUM(Mode)

    explicit SubtitleService(QObject* parent = nullptr);
    ~SubtitleService() override;

    // Replaces the caption; kept while disabled, so switching on shows the latest reply.
    void setText(const QString& text);
    QString text() const;

    bool enabled() const;
    void setEnabled(bool on);

    Mode mode() const;
    // The mode's key, "File" or "ObsWebSocket".
    QString modeName() const;
    // Out-of-range values are clamped; a text that is no key (case matters) selects File.
    void setMode(int mode);
    void setMode(const QString& name);

    // The caption file's name without folder and extension. A name that would leave the
    // application data folder is refused with errorOccurred and the old name kept.
    QString baseName() const;
    void setBaseName(const QString& name);
    QString filePath() const;
    // The caption file for a base name, empty when the name is refused.
    static QString resolveFilePath(const QString& name);

    // Applied from the next connection (URL) or request (source name).
    QString wsUrl() const;
    void setWsUrl(const QString& url);
    QString sourceName() const;
    void setSourceName(const QString& name);

    // Kept in the credential store only. Read from it the first time it is asked for (not at
    // start-up); an empty password deletes the stored one.
    QString password() const;
    void setPassword(const QString& password);

    // Where the link to OBS stands: "Idle", "Connecting", "Connected", "Identified" or "Waiting"
    // (to try again after a failure).
    QString obsLinkState() const;

    // The credential store's key of the OBS WebSocket password.
    static QString passwordKey();

signals:
    void errorOccurred(const QString& message);
    void enabledChanged();
    void modeChanged();
    void baseNameChanged();
    void wsUrlChanged();
    void sourceNameChanged();
    void passwordChanged();
    void obsLinkStateChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The settings keep the streaming program's address across runs: the service's changes are
// kept in the settings, then the stored address reaches the service. Nothing when either is
// null.
void bindSubtitleService(Settings* settings, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
