#pragma once
// What a main window context keeps for its canvas: the screenshot requests waiting for the next
// grabbed frame. The consumers themselves (virtual camera, OBS pipe, recorder) are looked up
// when a frame arrives.

#include <QList>
#include <QtGlobal>

#include "qml/MainContext.h"

namespace Vexalo::Orvena::Viza::Qml {

struct MainContext::Canvas
{
    // Numbers screenshot requests; only grows.
    qint64 captureCounter = 0;
    // Request numbers waiting for the next grabbed frame, oldest first.
    QList<int> pendingCaptures;
};

} // namespace Vexalo::Orvena::Viza::Qml
