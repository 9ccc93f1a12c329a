#pragma once

#include <cstdint>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "camera/SyntheticCamera.h"
#include "landmarks/FiducialHead.h"
#include "tracking/mediapipe/ModelFiles.h"

// A program folder of its own for one test: mediapipe/libmediapipe.so (the built library) and
// the two landmark configurations with the texts a test gives.
class LandmarkProgram
{
public:
    explicit LandmarkProgram(const QString& faceTask, const QString& handTask = QStringLiteral("backend = synthetic\nframe = none\n"),
                             bool withLibrary = true)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("mediapipe/models"));
        if (withLibrary)
            QFile::link(QStringLiteral(VIZA_LANDMARK_LIBRARY), path(QStringLiteral("mediapipe/libmediapipe.so")));
        write(QStringLiteral("mediapipe/models/face_landmarker_2.task"), faceTask);
        write(QStringLiteral("mediapipe/models/hand_landmarker_2.task"), handTask);
        Vexalo::Orvena::MediaPipe::setProgramDirectory(m_dir.path());
    }
    ~LandmarkProgram() { Vexalo::Orvena::MediaPipe::setProgramDirectory(QString()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QString& text) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

using HeadPose = platform::landmarks::HeadPose;

// A synthetic-back-end script line for a pose.
inline QString poseLine(const HeadPose& p)
{
    return QStringLiteral("pose = %1 %2 %3 %4 %5 %6 %7 %8 %9\n")
        .arg(p.yawDegrees)
        .arg(p.pitchDegrees)
        .arg(p.rollDegrees)
        .arg(p.eyeOpening)
        .arg(p.mouthOpening)
        .arg(p.rightEyeOpening)
        .arg(p.mouthWidening)
        .arg(p.gazeX)
        .arg(p.gazeY);
}

inline QString syntheticFace(const std::vector<HeadPose>& poses)
{
    QString text = QStringLiteral("backend = synthetic\n");
    for (const HeadPose& pose : poses)
        text += poseLine(pose);
    return text;
}

// The posed head drawn as the synthetic cameras draw it, into an RGB888 image (whose rows
// QImage pads to 4 bytes).
inline QImage drawnHead(const HeadPose& pose, int width, int height, std::uint64_t number = 0)
{
    QImage image(width, height, QImage::Format_RGB888);
    platform::camera::synthetic::drawPose(pose, number, width, height, image.bits(), int(image.bytesPerLine()));
    return image;
}
