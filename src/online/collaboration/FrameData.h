#pragma once
#include <QBitArray>
#include <QList>
#include <QMetaType>
#include <QtGlobal>

namespace Vexalo::Orvena::Photon {

// One frame of a player's model or camera tracking state as the room carries it: the slots the
// sender marks in its int and float tables, and their values in ascending slot order. The frame
// codec below the room client fills and reads it.
struct FrameData
{
    // When the sender built the frame, in milliseconds since 1970-01-01 UTC.
    qint64 time = 0;
    // 0: model state, 1: camera tracking values, anything else (2 when read without one): none.
    int type = 2;
    // The sender's revision of its table layout.
    int revision = 0;
    QBitArray intChanges;
    QList<qint16> intValues;
    QBitArray floatChanges;
    QList<float> floatValues;
};

} // namespace Vexalo::Orvena::Photon

Q_DECLARE_METATYPE(Vexalo::Orvena::Photon::FrameData)
