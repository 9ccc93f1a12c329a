#pragma once
#include <memory>

#include <QImage>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Viza {

// The frames of one camera or one video file through one signal, so the analysis does not care
// where they come from. It captures and decodes nothing itself: it owns a camera handler or a
// media file handler and passes their signals on. Kind 0 is a camera (the text is its device
// id), 1 a video file (the text is its path); any other kind makes an inert source.
class ImageSource : public QObject
{
    Q_OBJECT
public:
    enum Kind
    {
        CameraInput = 0,
        VideoInput = 1,
    };

    ImageSource(int kind, const QString& input, QObject* parent = nullptr);
    ~ImageSource() override;

    // A camera: the handler holds a camera; a video: the player reports no error.
    bool isOpened() const;
    // A camera whose permission request is still unanswered; it delivers frames later.
    bool isPermissionPending() const;
    // Plays a video from its beginning; a camera or an inert source only warns.
    void restart();

signals:
    void updated(QImage image);
    void errorOccurred(QString message);
    void finished();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza
