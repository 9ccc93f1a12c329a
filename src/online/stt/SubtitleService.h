#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

class Settings;

// Puts the AI character's current reply where a streaming program shows it as a caption.
// This build has no back-end; it keeps the text and the switch.
class SubtitleService : public QObject
{
    Q_OBJECT
public:
    explicit SubtitleService(QObject* parent = nullptr);
    ~SubtitleService() override;

    bool isEnabled() const;
    void setEnabled(bool on);
    QString text() const;
    QString wsUrl() const;
    void setWsUrl(const QString& url);

    void showAssistantText(const QString& text);

signals:
    void enabledChanged();
    void wsUrlChanged();

private:
    bool enabled = false;
    QString currentText;
    QString url = QStringLiteral("ws://127.0.0.1:4455");
};

// The settings keep the streaming program's address across runs, both ways. Nothing when
// either is null.
void bindSubtitleServiceToSettings(Settings* settings, SubtitleService* subtitles);

} // namespace Vexalo::Orvena::Viza
