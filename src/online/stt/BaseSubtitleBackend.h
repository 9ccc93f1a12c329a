#pragma once
#include <QObject>
#include <QString>

class QTimer;

namespace Vexalo::Orvena::Viza {

// One caption output. The base keeps the text to show and writes it at most once per 200 ms
// while it changes, never twice the same, and an empty caption at once; the subclasses only
// put a text on their output.
class BaseSubtitleBackend : public QObject
{
    Q_OBJECT
public:
    explicit BaseSubtitleBackend(QObject* parent = nullptr);
    ~BaseSubtitleBackend() override;

    virtual QString backendName() const = 0;

    // Remembered whether or not the backend is active; written only while it is.
    void setText(const QString& text);
    void start();
    // Forgets the last written text, so a later start writes the current one again.
    void stop();
    bool isActive() const;
    // Writes the pending text now when it differs from the last written one.
    void flush();

    static constexpr int throttleMs = 200;

signals:
    void errorOccurred(const QString& message);

protected:
    // True when the text is on the output; false records nothing, the next change tries again.
    virtual bool writeText(const QString& text) = 0;
    virtual void onStarted();
    virtual void onStopped();

private:
    void scheduleFlush();

    QString pendingText;
    QString lastWrittenText;
    QTimer* throttle;
    bool active = false;
};

} // namespace Vexalo::Orvena::Viza
