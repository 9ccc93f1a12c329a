#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "sdk/framework/Motion/MorvexMotionContent.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

// "Model" (0), "PartOpacity" (2), "Parameter" for any other kind.
QString motionCurveTargetName(int kind);

// The record as a .motion3.json object. Fade times other than 1 and a non-empty description
// are written; a record whose curves have no points at all throws std::runtime_error
// ("Invalid motion point!").
QJsonObject writeMotionJson(const Morvex::Framework::MorvexMotionContent& motion, float fadeInTime, float fadeOutTime,
                            const QString& description);

// Every number of the JSON text with four decimals or more rounded to 0.001 and written
// without trailing zeros (1.2345678 -> 1.235, 2.0000001 -> 2); strings are left as they are.
QString shortenNumbers(const QString& json);

// The object as the file's text: indented, its long numbers shortened.
QByteArray motionJsonText(const QJsonObject& motion);

} // namespace Vexalo::Orvena::Viza::MotionRecorder
