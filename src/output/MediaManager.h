#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QScreen;
class QVideoSink;
class ScreenDistributor;
class WindowDistributor;

namespace Vexalo::Orvena::Viza::Media {
struct ScreenInfo;
}

// Screens and other programs' windows for QML video outputs: each source is captured once
// however many sinks show it, and its capture runs only while one does. Screens are known by
// their manufacturer and serial number (or their name), windows by their title.
class MediaManager : public QObject
{
    Q_OBJECT
public:
    explicit MediaManager(QObject* parent = nullptr);
    ~MediaManager() override;

    Q_INVOKABLE void stopCapture(QVideoSink* sink);
    Q_INVOKABLE void startScreenCapture(QVideoSink* sink, const QString& screenId);
    Q_INVOKABLE void stopScreenCapture(QVideoSink* sink);
    Q_INVOKABLE QStringList capturableWindows();
    Q_INVOKABLE void startWindowCapture(QVideoSink* sink, const QString& windowId);
    Q_INVOKABLE void stopWindowCapture(QVideoSink* sink);

    static QString screenId(const QScreen* screen);
    static QString screenId(const Vexalo::Orvena::Viza::Media::ScreenInfo& screen);

    // For tests: the distributors' tables.
    QStringList screenIds() const;
    QStringList windowIds() const;
    ScreenDistributor* screenDistributor(const QString& id) const;
    WindowDistributor* windowDistributor(const QString& id) const;

private:
    void updateScreenDistributors();
    void updateWindowDistributors();
    void dump() const;

    QHash<QString, QPointer<ScreenDistributor>> screens;
    QStringList screenOrder;
    QHash<QString, QPointer<WindowDistributor>> windows;
    QStringList windowOrder;
};
