#include "tracking/mediapipe/ModelFiles.h"

#include <mutex>

#include <QCoreApplication>

#include "landmarks/LandmarkLibrary.h"

namespace Vexalo::Orvena::MediaPipe {
namespace {

std::mutex directoryMutex;
QString& directoryOverride()
{
    static QString directory;
    return directory;
}

} // namespace

void setProgramDirectory(const QString& absolutePath)
{
    std::lock_guard lock(directoryMutex);
    directoryOverride() = absolutePath;
}

QString programDirectory()
{
    {
        std::lock_guard lock(directoryMutex);
        if (!directoryOverride().isEmpty())
            return directoryOverride();
    }
    return QCoreApplication::applicationDirPath();
}

std::string modelFilePath(const QString& fileName)
{
    return (programDirectory() + QStringLiteral("/mediapipe/models/") + fileName).toStdString();
}

std::string libraryFilePath()
{
    return (programDirectory() + QStringLiteral("/mediapipe/") + QString::fromUtf8(platform::landmarks::kLibraryFileName))
        .toStdString();
}

} // namespace Vexalo::Orvena::MediaPipe
