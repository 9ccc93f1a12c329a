#include "framework/loading/ImageLoader.h"

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>

#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/Archive.h"
#include "framework/loading/HomePrefix.h"
#include "framework/vizasettings/VizaJson.h"

namespace Vexalo::Orvena::Framework {

namespace {

using Ex::FileErrorType;
using Ex::FileType;

constexpr qint64 BytesPerPixel = 4;

std::unexpected<Ex::ImageLoadError> failure(const QString& path, FileErrorType error, FileType file)
{
    Ex::ImageLoadError e;
    e.append(path.toStdString(), error, file);
    return std::unexpected(std::move(e));
}

// A reader with the device it reads from.
struct OpenReader
{
    QBuffer buffer;
    QImageReader reader;
};

// A picture of the load: a file, or bytes of an archive entry.
struct Picture
{
    QString path;
    QByteArray bytes;
    bool inMemory = false;

    std::unique_ptr<OpenReader> open() const
    {
        auto open = std::make_unique<OpenReader>();
        if (inMemory) {
            open->buffer.setData(bytes);
            open->buffer.open(QIODevice::ReadOnly);
            open->reader.setDevice(&open->buffer);
        } else {
            open->reader.setFileName(path);
        }
        return open;
    }
};

// What a picture's header says, read before any decoding.
struct Probe
{
    bool readable = false;
    QSize size;
    int frames = 0;
    // All frames' pixels; 0 when the header gives no size.
    qint64 pixels = 0;
};

Probe probe(QImageReader& reader, const ImageLimits& limits)
{
    Probe p;
    if (!reader.canRead())
        return p;
    p.size = reader.size();
    if (p.size.isValid() && qint64(p.size.width()) * p.size.height() > limits.maxFramePixels) {
        qWarning() << "Picture too large to load:" << p.size;
        return p;
    }
    p.frames = reader.supportsAnimation() ? reader.imageCount() : 1;
    if (p.frames > limits.maxFrames) {
        qWarning() << "Picture has too many frames to load:" << p.frames;
        return p;
    }
    if (p.size.isValid())
        p.pixels = qint64(p.size.width()) * p.size.height() * qMax(p.frames, 1);
    p.readable = true;
    return p;
}

// The factor that fits every frame of the load into the memory budget.
double fittingScale(qint64 pixels, const ImageLimits& limits)
{
    const double bytes = double(pixels) * BytesPerPixel;
    if (bytes <= double(limits.maxDecodedBytes))
        return 1.0;
    return std::sqrt(double(limits.maxDecodedBytes) / bytes);
}

// Frames taken so far; the guard for pictures whose header gave no size. It also ends the
// decoding once the requester stops the load or the frames to decode now are there.
class FrameBudget
{
public:
    FrameBudget(const ImageLimits& limits, std::stop_token stop) : m_limits(limits), m_stop(stop) {}

    bool take(const QImage& image)
    {
        if (m_frames + 1 > m_limits.maxFrames || m_bytes + image.sizeInBytes() > m_limits.maxDecodedBytes) {
            if (!m_warned)
                qWarning("Frames beyond the memory limit of one image item are left out");
            m_warned = true;
            return false;
        }
        ++m_frames;
        m_bytes += image.sizeInBytes();
        return true;
    }

    // Whether another frame is to be decoded now.
    bool goesOn(ImageFiles& files) const
    {
        if (m_stop.stop_requested())
            return false;
        if (m_frames >= m_limits.decodeFrames) {
            files.complete = false;
            return false;
        }
        return true;
    }

    bool stopped() const { return m_stop.stop_requested(); }
    const ImageLimits& limits() const { return m_limits; }

private:
    const ImageLimits m_limits;
    std::stop_token m_stop;
    int m_frames = 0;
    qint64 m_bytes = 0;
    bool m_warned = false;
};

QSize scaledBy(QSize size, double scale)
{
    return {qMax(1, int(std::floor(size.width() * scale))), qMax(1, int(std::floor(size.height() * scale)))};
}

// A frame at the size the load's budget gives it. Smooth scaling costs in proportion to the
// pixels it reads, and readers of animations without a scaled decode give every frame on the
// whole screen (4 Mi pixels for a 2000 x 2000 GIF, however small its frames): a frame more than
// twice the size is first sampled down to twice the size, which keeps thousands of frames to
// well under a second and still averages each pixel from four.
QImage fittedFrame(const QImage& frame, QSize size)
{
    if (frame.isNull() || !size.isValid() || frame.size() == size)
        return frame;
    if (frame.width() > 2 * size.width() && frame.height() > 2 * size.height())
        return frame.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Decodes the reader's frames at `scale`; `otherPixels` are those of the load's other pictures.
bool decode(QImageReader& reader, const Probe& p, double scale, qint64 otherPixels, ImageFiles& files,
            FrameBudget& budget)
{
    if (!reader.canRead())
        return false;
    // Readers that decode at a smaller size are given it; the others' frames are fitted here.
    const bool readerScales = reader.supportsOption(QImageIOHandler::ScaledSize);
    QSize fitted;
    if (scale < 1.0 && p.size.isValid()) {
        fitted = scaledBy(p.size, scale);
        if (readerScales || !reader.supportsAnimation())
            reader.setScaledSize(fitted);
    }
    if (!reader.supportsAnimation()) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            if (budget.take(image))
                files.images.append(image);
            else
                ++files.framesLeftOut;
        }
        return true;
    }
    for (int count = p.frames; count > 0 && budget.goesOn(files) && reader.canRead(); --count) {
        QImage image = reader.read();
        // Readers of animations know the frame delay once the first frame is read.
        if (count == p.frames) {
            const int delay = reader.nextImageDelay();
            if (delay > 0)
                files.frameDelay = delay;
            // A GIF whose screen is larger than its frames may give the frame's size in the
            // header and then decode every frame on the whole screen: the first frame decides
            // the size of all of them.
            if (!image.isNull() && scale >= 1.0 && image.size() != p.size) {
                const qint64 pixels = qint64(image.width()) * image.height() * qMax(p.frames, 1) + otherPixels;
                const double fit = fittingScale(pixels, budget.limits());
                if (fit < 1.0) {
                    fitted = scaledBy(image.size(), fit);
                    if (readerScales)
                        reader.setScaledSize(fitted);
                    image = fittedFrame(image, fitted);
                }
            }
        }
        if (!readerScales)
            image = fittedFrame(image, fitted);
        if (image.isNull())
            continue;
        if (!budget.take(image)) {
            files.framesLeftOut += count;
            break;
        }
        files.images.append(image);
    }
    return true;
}

// Probes every picture, keeps those within the limits (and the frames of the load within
// its count), then decodes them at the one scale that fits them all.
void readPictures(const std::vector<Picture>& pictures, ImageFiles& files, const ImageLimits& limits,
                  std::stop_token stop)
{
    std::vector<std::pair<const Picture*, Probe>> taken;
    qint64 pixels = 0;
    int frames = 0;
    for (const Picture& picture : pictures) {
        auto open = picture.open();
        const Probe p = probe(open->reader, limits);
        if (!p.readable)
            continue;
        if (frames + qMax(p.frames, 1) > limits.maxFrames) {
            qWarning("Too many frames for one image item; the remaining pictures are left out");
            files.framesLeftOut += qMax(p.frames, 1);
            break;
        }
        frames += qMax(p.frames, 1);
        pixels += p.pixels;
        taken.emplace_back(&picture, p);
    }
    const double scale = fittingScale(pixels, limits);
    FrameBudget budget(limits, stop);
    for (const auto& [picture, p] : taken) {
        if (!budget.goesOn(files))
            break;
        auto open = picture->open();
        decode(open->reader, p, scale, pixels - p.pixels, files, budget);
    }
}

// The live settings beside a picture or in a picture folder; failures only log.
void readFolderVizaJson(const QString& folder, ImageFiles& files)
{
    const QString name = findVizaJsonFile(folder);
    if (name.isEmpty())
        return;
    const QString path = QFileInfo(QDir(folder).filePath(name)).absoluteFilePath();
    files.vizaJsonUrl = QUrl::fromLocalFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Failed to load viza.json" << name;
        return;
    }
    try {
        files.document = convertVizaJson(file.readAll());
    } catch (const std::exception& e) {
        qWarning().noquote() << e.what();
    }
}

std::expected<ImageFiles, Ex::ImageLoadError> loadFile(const QString& filePath, const ImageLimits& limits, std::stop_token stop)
{
    ImageFiles files;
    files.path = filePath;
    // A picture that decodes to no frame at all is as unreadable as one no reader takes.
    if (!readImageFile(filePath, files, limits, stop) || files.images.isEmpty())
        return failure(filePath, FileErrorType::InvalidImage, FileType::GeneralImage);
    const QFileInfo info(filePath);
    const QString folder = info.absolutePath();
    readFolderVizaJson(folder, files);
    if (files.document.item.name.isEmpty())
        files.document.item.name = info.baseName();
    if (files.document.item.icon.isEmpty()) {
        const QString icon = findIconFile(folder);
        files.document.item.icon = icon.isEmpty() ? filePath : icon;
    }
    return files;
}

std::expected<ImageFiles, Ex::ImageLoadError> loadFolder(const QString& dirPath, const ImageLimits& limits, std::stop_token stop)
{
    ImageFiles files;
    files.path = homePrefix(dirPath);
    const QStringList names = findImageFiles(dirPath);
    std::vector<Picture> pictures;
    for (const QString& name : names)
        pictures.push_back({QDir(dirPath).filePath(name), {}, false});
    readPictures(pictures, files, limits, stop);
    if (files.images.isEmpty())
        return failure(dirPath, FileErrorType::Empty, FileType::GeneralAnimationDir);
    readFolderVizaJson(files.path, files);
    if (files.document.item.name.isEmpty())
        files.document.item.name = QFileInfo(QDir::cleanPath(dirPath)).fileName();
    if (files.document.item.icon.isEmpty()) {
        const QString icon = findIconFile(dirPath);
        files.document.item.icon = !icon.isEmpty() ? icon : names.value(0);
    }
    return files;
}

std::expected<ImageFiles, Ex::ImageLoadError> loadArchive(const ImageLoadRequest& request, const ImageLimits& limits, std::stop_token stop)
{
    const bool onDisk = request.type() == ImageLoadRequest::ZipPath;
    const QString label = onDisk ? request.zipPath : QString();
    // Only the pictures and the live settings at the archive's root are inflated.
    const auto atRoot = [](const QString& path) { return !path.contains(u'/') && !isArchiveMetadataPath(path); };
    QList<ArchiveItem> items;
    LoadBudget budget(limits.maxReadBytes, stop);
    try {
        items = readArchive(
            onDisk ? ArchiveSource::file(request.zipPath) : ArchiveSource::inMemory(request.zipData),
            [&](const QString& path, qint64) -> EntryPlan {
                if (!atRoot(path))
                    return {};
                return {.read = true, .maxSize = limits.maxFileSize, .headSize = 0, .acceptsHead = {}};
            },
            ArchiveLimits::inMemory(), &budget);
    } catch (const ArchiveError& e) {
        const RefusalRecord refusal = describe(e.refusal());
        Ex::ImageLoadError error;
        error.append(label.toStdString(), refusal.error, FileType::GeneralImage, refusal.message);
        return std::unexpected(std::move(error));
    } catch (...) {
        return failure(label, FileErrorType::Unexpected, FileType::GeneralImage);
    }

    ImageFiles files;
    std::vector<Picture> pictures;
    for (const ArchiveItem& item : items) {
        if (item.outcome == EntryOutcome::Read && atRoot(item.path) && !item.path.startsWith(QStringLiteral("ico_")) &&
            !isVizaJsonFileName(item.path))
            pictures.push_back({item.path, item.data, true});
        else if (item.outcome == EntryOutcome::TooLarge || item.outcome == EntryOutcome::OverBudget)
            qWarning().noquote() << "Picture too large to load, left out:" << item.path;
    }
    readPictures(pictures, files, limits, stop);
    if (files.images.isEmpty())
        return failure(label, FileErrorType::Empty, FileType::GeneralImage);

    for (const ArchiveItem& item : items) {
        if (item.outcome != EntryOutcome::Read || !atRoot(item.path) || !isVizaJsonFileName(item.path))
            continue;
        try {
            files.document = convertVizaJson(item.data);
            break;
        } catch (const std::exception& e) {
            qWarning().noquote() << e.what();
        }
    }
    return files;
}

} // namespace

bool readImages(QImageReader& reader, ImageFiles& files, const ImageLimits& limits, std::stop_token stop)
{
    const Probe p = probe(reader, limits);
    if (!p.readable)
        return false;
    FrameBudget budget(limits, stop);
    return decode(reader, p, fittingScale(p.pixels, limits), 0, files, budget);
}

bool readImageFile(const QString& path, ImageFiles& files, const ImageLimits& limits, std::stop_token stop)
{
    QImageReader reader(path);
    return readImages(reader, files, limits, stop);
}

bool readImageData(const QByteArray& bytes, ImageFiles& files, const ImageLimits& limits, std::stop_token stop)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readImages(reader, files, limits, stop);
}

std::expected<ImageFiles, Ex::ImageLoadError> loadImageFiles(const ImageLoadRequest& request, const ImageLimits& limits,
                                                             std::stop_token stop)
{
    std::expected<ImageFiles, Ex::ImageLoadError> result;
    switch (request.type()) {
    case ImageLoadRequest::File:
        result = loadFile(request.filePath, limits, stop);
        break;
    case ImageLoadRequest::Dir:
        result = loadFolder(request.dirPath, limits, stop);
        break;
    case ImageLoadRequest::ZipData:
    case ImageLoadRequest::ZipPath:
        result = loadArchive(request, limits, stop);
        break;
    default:
        return failure(QString(), FileErrorType::Unexpected, FileType::GeneralImage);
    }
    // A stopped load gives no frames of a half-read item.
    if (stop.stop_requested()) {
        const RefusalRecord refusal = describe(LoadRefusal::Cancelled);
        Ex::ImageLoadError error;
        const QString source = !request.filePath.isEmpty() ? request.filePath
                               : !request.dirPath.isEmpty() ? request.dirPath
                                                            : request.zipPath;
        error.append(source.toStdString(), refusal.error, FileType::GeneralImage, refusal.message);
        return std::unexpected(std::move(error));
    }
    return result;
}

} // namespace Vexalo::Orvena::Framework
