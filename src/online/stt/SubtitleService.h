#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

class Settings;

// Puts the AI character's current reply where a streaming program shows it as a caption: a
// text file or an OBS text source. This build has no back-end; it keeps the text and the
// settings of both.
class SubtitleService : public QObject
{
    Q_OBJECT
public:
    enum class Mode { File = 0, ObsWebSocket = 1 };
    Q_ENUM(Mode)

    explicit SubtitleService(QObject* parent = nullptr);
    ~SubtitleService() override;

    bool isEnabled() const;
    void setEnabled(bool on);
    QString text() const;
    QString wsUrl() const;
    void setWsUrl(const QString& url);

    Mode mode() const;
    // The mode's key, "File" or "ObsWebSocket"; a text that is no key selects File.
    QString modeName() const;
    void setModeName(const QString& name);
    // The OBS text source that receives the caption.
    QString sourceName() const;
    void setSourceName(const QString& name);
    // The caption file's name without folder and extension. A name that would leave the
    // application data folder is refused with errorOccurred and the old name kept.
    QString baseName() const;
    void setBaseName(const QString& name);
    QString filePath() const;
    // The caption file for a base name, empty when the name is refused.
    static QString resolveFilePath(const QString& name);

    void showAssistantText(const QString& text);

signals:
    void errorOccurred(const QString& message);
    void enabledChanged();
    void modeChanged();
    void baseNameChanged();
    void wsUrlChanged();
    void sourceNameChanged();

private:
    bool enabled = false;
    Mode currentMode = Mode::File;
    QString currentText;
    QString path;
    QString base = QStringLiteral("subtitle");
    QString url = QStringLiteral("ws://localhost:4455");
    QString source = QStringLiteral("AI 字幕");
};

// The settings keep the streaming program's address across runs: the service's changes are
// kept in the settings, then the stored address reaches the service. Nothing when either is
// null.
void bindSubtitleService(Settings* settings, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
