// Any byte string as an archive held in memory: listed and read whole, within small limits,
// without a crash, a read past a buffer, a leak or an endless loop. Refusals are exceptions.

#include <cstddef>
#include <cstdint>
#include <exception>

#include <QByteArray>
#include <QtGlobal>

#include "framework/loading/Archive.h"

namespace {

using namespace Vexalo::Orvena::Framework;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

ArchiveLimits smallLimits()
{
    ArchiveLimits limits = ArchiveLimits::inMemory();
    limits.maxEntrySize = 16 << 20;
    limits.maxTotalSize = 64 << 20;
    limits.maxEntries = 4096;
    limits.expansionFloor = 1 << 20;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silent), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ArchiveLimits limits = smallLimits();
    try {
        const QStringList paths = listZipEntries(bytes, limits);
        for (const QString& path : paths)
            (void)path.size();
    } catch (const std::exception&) {
    }
    try {
        qint64 total = 0;
        for (const ArchiveEntry& entry : readZipEntries(bytes, limits))
            total += entry.path.size() + entry.data.size();
        (void)total;
    } catch (const std::exception&) {
    }
    return 0;
}
