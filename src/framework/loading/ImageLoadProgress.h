#pragma once
#include <QImage>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Framework {

// The progress object of an image load. Image loads report no progress: it is part of the
// manager's signatures only, and none of these signals is emitted.
class ImageLoadProgress : public QObject
{
    Q_OBJECT

public:
    explicit ImageLoadProgress(QObject* parent = nullptr);
    ~ImageLoadProgress() override;

signals:
    void stillImageLoaded(QString path, QImage img);
    void animationImageLoaded(QString path, QImage img);
    void vizaJsonLoaded(QString path);
    void iconLoaded(QString path);
    void scriptLoaded(QString path);
    void optionFileLoadFailed(QString path);
    void progressValueChanged(float percentage);
    void completed();
};

} // namespace Vexalo::Orvena::Framework
