#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

class BackgroundList;

// The background window's context: the library list, adding and removing the user's pictures
// and videos through the file dialog, and downloads of the official backgrounds with their
// progress per row.
class BackgroundContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(QUrl defaultBackground READ defaultBackground CONSTANT)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(float progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool hasNewBackground READ hasNewBackground WRITE setHasNewBackground NOTIFY hasNewBackgroundChanged)
public:
    explicit BackgroundContext(VizaCore* core, QObject* parent = nullptr);
    ~BackgroundContext() override;

    VizaCore* liveCore() const;
    QAbstractListModel* list() const;
    // The official first background when it is installed, else its old-format name.
    QUrl defaultBackground() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    float progress() const { return m_progress; }
    void setProgress(float progress);
    bool hasNewBackground() const;
    void setHasNewBackground(bool on);

    Q_INVOKABLE void registerBackground();
    Q_INVOKABLE void registerVideo();
    Q_INVOKABLE void registerVideo(const QString& path);
    Q_INVOKABLE void unregisterBackground(const QString& urlString);
    Q_INVOKABLE void downloadBackground(int index);
    Q_INVOKABLE void downloadAllBackgrounds();
    Q_INVOKABLE void updateBackground(int index);

    // The first row whose download address is the URL; -1 when none.
    int indexOfBackgroundUrl(const QUrl& url) const;

signals:
    void busyChanged();
    void progressChanged();
    void hasNewBackgroundChanged();
    void downloadProgress(int index, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(int index, bool success);
    // A video of 100 MiB or more, for the window to confirm before it is copied.
    void sizeCheckRequired(const QString& path);

private:
    // Asks for a file and checks its type; empty when cancelled or refused.
    QString pickFile(const QString& caption, const QString& filter, const QString& kind);
    void registerFile(const QString& path);
    void startDownload(int index, bool clearsNewMark);

    QPointer<VizaCore> core;
    QPointer<BackgroundList> m_list;
    bool m_busy = false;
    float m_progress = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
