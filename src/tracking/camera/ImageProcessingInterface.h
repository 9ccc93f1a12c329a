#pragma once
#include <QImage>
#include <QString>

namespace Vexalo::Orvena::Framework {

// What every image tracker offers. Callers tell their inputs apart by a tracker index; state is
// 0 while an index has no tracker, 2 when nothing was found and 3 when something was.
class ImageProcessingInterface
{
public:
    virtual ~ImageProcessingInterface() = default;
    virtual QString name() const = 0;
    virtual bool process(const QImage& image, int index) = 0;
    virtual int state(int index) = 0;
    virtual bool calibrate(const QImage& image, int index)
    {
        Q_UNUSED(image);
        Q_UNUSED(index);
        return false;
    }
};

} // namespace Vexalo::Orvena::Framework
