#pragma once
#include <expected>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "framework/loading/ImageFiles.h"
#include "framework/loading/ImageLoadProgress.h"
#include "framework/loading/ImageLoadRequest.h"
#include "framework/loading/LoadErrors.h"

namespace Vexalo::Orvena::Framework {

// Loads image items on the calling thread; it keeps nothing between loads. The progress
// object is never handed on: image loads report no progress.
class ImageLoadManager : public QObject
{
    Q_OBJECT

public:
    using Result = std::expected<ImageFiles, Ex::ImageLoadError>;

    explicit ImageLoadManager(QObject* parent = nullptr);
    ~ImageLoadManager() override;

    Result load(const ImageLoadRequest& request, ImageLoadProgress* progress);
    // An archive held in memory.
    Result load(const QByteArray& zipData, ImageLoadProgress* progress);
    // An existing folder; else a ".zip" archive (letter case ignored); else a picture file.
    Result load(const QString& path, ImageLoadProgress* progress);
    // The URL's local file, as a path.
    Result load(const QUrl& url, ImageLoadProgress* progress);

signals:
    void loadingBegan(const ImageLoadRequest& request, ImageLoadProgress* progress);
};

} // namespace Vexalo::Orvena::Framework
