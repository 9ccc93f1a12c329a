#pragma once
#include <QObject>
#include <QPointer>

#include "framework/image/Image.h"

namespace Vexalo::Orvena::Framework {

// A scene picture as its scripts see it.
class ScriptImage : public QObject
{
    Q_OBJECT
public:
    ScriptImage(Image* image, QObject* parent);
    ~ScriptImage() override;

    // Null once the picture is gone.
    Image* image() const { return m_image; }

private:
    QPointer<Image> m_image;
};

} // namespace Vexalo::Orvena::Framework
