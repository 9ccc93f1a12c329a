#pragma once
#include <expected>
#include <memory>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include "framework/loading/ImageFiles.h"
#include "framework/loading/ImageLoadProgress.h"
#include "framework/loading/ImageLoadRequest.h"
#include "framework/loading/LoadErrors.h"
#include "framework/loading/LoadLimits.h"

namespace Vexalo::Orvena::Framework {

class LoadTasks;

// Loads image items on the calling thread or on load threads of its own; it keeps nothing
// between loads. The progress object is never handed on: image loads report no progress.
class ImageLoadManager : public QObject
{
    Q_OBJECT

public:
    using Result = std::expected<ImageFiles, Ex::ImageLoadError>;

    explicit ImageLoadManager(QObject* parent = nullptr);
    ~ImageLoadManager() override;

    Result load(const ImageLoadRequest& request, ImageLoadProgress* progress, const ImageLimits& limits = {});
    // An archive held in memory.
    Result load(const QByteArray& zipData, ImageLoadProgress* progress, const ImageLimits& limits = {});
    // An existing folder; else a ".zip" archive (letter case ignored); else a picture file.
    Result load(const QString& path, ImageLoadProgress* progress, const ImageLimits& limits = {});
    // The URL's local file, as a path.
    Result load(const QUrl& url, ImageLoadProgress* progress, const ImageLimits& limits = {});

    // As load(path) and load(zipData), on a load thread. The load belongs to `requester`: once
    // it is destroyed the load ends with a Cancelled error. A manager that goes cancels its
    // loads and waits for them first.
    QFuture<Result> loadAsync(const QString& path, QObject* requester, const ImageLimits& limits = {});
    QFuture<Result> loadAsync(const QByteArray& zipData, QObject* requester, const ImageLimits& limits = {});
    // Loads that have not ended yet.
    int runningLoads() const;
    // Cancels every load and waits until all have ended.
    void cancelLoads();

signals:
    void loadingBegan(const ImageLoadRequest& request, ImageLoadProgress* progress);

private:
    std::unique_ptr<LoadTasks> m_tasks;
};

} // namespace Vexalo::Orvena::Framework
