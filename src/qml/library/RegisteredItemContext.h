#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

class RegisteredItemList;

// The item window's context: the library list (all three kinds of item in one list),
// registering items through the file and folder dialogs, removing them, loading and saving an
// item's .viza.json, downloads of the official items with their progress per row, and the
// new-items marks, one per kind.
class RegisteredItemContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(float progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool hasNewVexaloItem READ hasNewVexaloItem WRITE setHasNewVexaloItem NOTIFY hasNewVexaloItemChanged)
    Q_PROPERTY(bool hasNewAnimatedItem READ hasNewAnimatedItem WRITE setHasNewAnimatedItem NOTIFY hasNewAnimatedItemChanged)
    Q_PROPERTY(bool hasNewStillItem READ hasNewStillItem WRITE setHasNewStillItem NOTIFY hasNewStillItemChanged)
public:
    explicit RegisteredItemContext(VizaCore* core, QObject* parent = nullptr);
    ~RegisteredItemContext() override;

    VizaCore* liveCore() const;
    QAbstractListModel* list() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // The settings' flags; a write always stores and announces, unchanged or not.
    bool hasNewVexaloItem() const;
    void setHasNewVexaloItem(bool on);
    bool hasNewAnimatedItem() const;
    void setHasNewAnimatedItem(bool on);
    bool hasNewStillItem() const;
    void setHasNewStillItem(bool on);

    // The dialog of the kind ("Vexalo", "still", "animated"; a folder of frames when
    // animatedFolder), then the copy into the library; another word does nothing.
    Q_INVOKABLE void registerItem(const QString& itemType, bool animatedFolder);
    Q_INVOKABLE void registerItem(const QString& itemType);
    Q_INVOKABLE void unregisterItem(const QString& urlString);
    // Asks for a .viza.json and takes its item texts and values into the item.
    Q_INVOKABLE void loadItem(const QString& urlString);
    Q_INVOKABLE void saveItem(const QString& urlString);
    Q_INVOKABLE void downloadItem(const QString& urlString, const QString& itemType);
    Q_INVOKABLE void downloadAllItems();
    Q_INVOKABLE void updateItem(int index);

    // The row a download address belongs to (an official item's or a newer package's); -1.
    int rowOfDownload(const QUrl& url) const;

signals:
    void itemLoaded();
    void busyChanged();
    void progressChanged();
    void hasNewVexaloItemChanged();
    void hasNewAnimatedItemChanged();
    void hasNewStillItemChanged();
    void downloadProgress(int index, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(int index, bool success);

private:
    void onItemRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded);
    void reload();

    QPointer<RegisteredItemList> m_list;
    QPointer<VizaCore> core;
    bool m_busy = false;
    float m_progress = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
