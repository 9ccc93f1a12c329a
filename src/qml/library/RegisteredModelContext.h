#pragma once
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

class RegisteredModelList;

// The model library's context for one kind of model: 0 character models, 1 AI models. Besides
// the rows it registers and removes models through file dialogs, saves a model's texts,
// downloads official models (one, an update, or all at once) with their progress per row, and
// keeps the new-models mark.
class RegisteredModelContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int kind READ kind CONSTANT)
    Q_PROPERTY(QAbstractListModel* list READ list CONSTANT)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(float progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool hasNewModel READ hasNewModel WRITE setHasNewModel NOTIFY hasNewModelChanged)
public:
    RegisteredModelContext(VizaCore* core, int kind, QObject* parent = nullptr);
    ~RegisteredModelContext() override;

    VizaCore* liveCore() const;
    int kind() const;
    // The library's rows; null without a core.
    QAbstractListModel* list() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // Only the character models have the mark; false for AI models and without a core.
    bool hasNewModel() const;
    void setHasNewModel(bool on);

    Q_INVOKABLE int addScene(const QString& path);
    Q_INVOKABLE QString selectModel();
    Q_INVOKABLE bool existModel(const QString& path) const;
    Q_INVOKABLE QString registerModel(const QString& path);
    Q_INVOKABLE void unregisterModel(const QString& urlString);
    Q_INVOKABLE void saveModel(const QString& urlString);
    Q_INVOKABLE void downloadModel(const QString& urlString);
    Q_INVOKABLE void downloadAllModels();
    Q_INVOKABLE void updateModel(int index);
    Q_INVOKABLE void openFolder();
    Q_INVOKABLE QUrl selectImage();

    // The row a download of the URL belongs to: an official row's package or a local row's
    // update; -1 when none of this kind.
    int rowOfDownload(const QUrl& url) const;
    // The kind's library folder.
    QString libraryFolder() const;

signals:
    void busyChanged();
    void progressChanged();
    void hasNewModelChanged();
    void downloadProgress(int index, qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(int index, bool success);

private:
    void onRegistered(const QString& srcPath, const QString& registeredPath, bool downloaded, int kind);
    void reportFailure(const char* operation, const QString& argument, const std::exception& e, const QString& text);
    QString startFolder() const;

    QPointer<VizaCore> core;
    int modelKind = 0;
    QPointer<RegisteredModelList> models;
    bool m_busy = false;
    float m_progress = 0;
};

} // namespace Vexalo::Orvena::Viza::Qml
