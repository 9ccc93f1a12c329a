// Any byte string as a picture and as an archive of pictures, through the image loader with
// small limits: no crash, no read past a buffer, no leak, no endless loop, bounded memory.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include "framework/loading/ImageLoadRequest.h"
#include "framework/loading/ImageLoader.h"

namespace {

using namespace Vexalo::Orvena::Framework;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

ImageLimits smallLimits()
{
    ImageLimits limits;
    limits.maxFramePixels = 1 << 20;
    limits.maxFrames = 64;
    limits.maxDecodedBytes = 16 << 20;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Picture format plug-ins are found through the application.
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImageLimits limits = smallLimits();

    ImageFiles files;
    readImageData(bytes, files, limits);

    ImageLoadRequest request;
    request.zipData = bytes;
    const auto result = loadImageFiles(request, limits);
    if (result)
        (void)result->images.size();
    return 0;
}
