#include "online/stt/FileSubtitleBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Vexalo::Orvena::Viza {

namespace {

const char* const openFailed = QT_TRANSLATE_NOOP("FileSubtitleBackend", "字幕ファイルを開けません: %1");
const char* const seekFailed = QT_TRANSLATE_NOOP("FileSubtitleBackend", "字幕ファイルのシークに失敗: %1");
const char* const writeFailed = QT_TRANSLATE_NOOP("FileSubtitleBackend", "字幕ファイルの書き込みに失敗: %1");

} // namespace

struct FileSubtitleBackend::Impl
{
    QString filePath;
    QFile file;

    bool ensureOpen()
    {
        if (file.isOpen())
            return true;
        const QDir folder = QFileInfo(filePath).absoluteDir();
        if (!folder.exists())
            folder.mkpath(QStringLiteral("."));
        file.setFileName(filePath);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
};

FileSubtitleBackend::FileSubtitleBackend(QObject* parent)
    : BaseSubtitleBackend(parent),
      d(std::make_unique<Impl>())
{}

FileSubtitleBackend::~FileSubtitleBackend()
{
    // Closing the program while captions are on leaves an empty caption, not a stale one.
    if (isActive())
        stop();
    if (d->file.isOpen())
        d->file.close();
}

QString FileSubtitleBackend::backendName() const
{
    return QStringLiteral("File");
}

void FileSubtitleBackend::setFilePath(const QString& path)
{
    if (path == d->filePath)
        return;
    if (d->file.isOpen())
        d->file.close();
    d->filePath = path;
}

QString FileSubtitleBackend::filePath() const
{
    return d->filePath;
}

void FileSubtitleBackend::reportError(const char* text)
{
    emit errorOccurred(QCoreApplication::translate("FileSubtitleBackend", text).arg(d->filePath));
}

bool FileSubtitleBackend::writeText(const QString& text)
{
    if (!d->ensureOpen()) {
        reportError(openFailed);
        return false;
    }
    if (!d->file.seek(0)) {
        reportError(seekFailed);
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    const qint64 written = d->file.write(bytes);
    // A shorter caption must not leave the tail of a longer one behind it.
    const bool resized = written >= 0 && d->file.resize(written);
    const bool flushed = d->file.flush();
    if (written != bytes.size() || !resized || !flushed) {
        reportError(writeFailed);
        return false;
    }
    return true;
}

void FileSubtitleBackend::onStarted()
{
    if (!d->ensureOpen())
        reportError(openFailed);
}

void FileSubtitleBackend::onStopped()
{
    writeText(QString());
    if (d->file.isOpen())
        d->file.close();
}

} // namespace Vexalo::Orvena::Viza
