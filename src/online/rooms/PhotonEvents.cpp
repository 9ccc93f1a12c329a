#include "online/rooms/PhotonEvents.h"

#include <limits>

#include <QDebug>

#include "app/logging/LoggingCategories.h"
#include "online/model_uploader/SplitDownloader.h"

namespace Vexalo::Orvena::Photon {

using Viza::lcPhoton;
using Viza::lcPhotonVerbose;
namespace Common = ExitGames::Common;

namespace {

constexpr qsizetype max16 = std::numeric_limits<std::int16_t>::max();
const QString linkSeparator = QStringLiteral("<>");

Common::Key key(auto k)
{
    return static_cast<Common::nByte>(k);
}

QByteArray maskBytes(const QBitArray& mask)
{
    return QByteArray(mask.bits(), (mask.size() + 7) / 8);
}

// One of the two tables of a frame: its size, mask and values under three keys.
template <class Value>
bool readTable(const Common::Hashtable& table, FrameDataKey sizeKey, FrameDataKey maskKey, FrameDataKey valuesKey,
               const char* what, QBitArray& mask, QList<Value>& values)
{
    const auto size = table.get<std::int16_t>(key(sizeKey));
    if (!size)
        qCWarning(lcPhotonVerbose).noquote() << QStringLiteral("Received invalid FrameData!! No %1Size!!").arg(what);
    if (!size || *size <= 0)
        return true;
    const auto bytes = table.get<QByteArray>(key(maskKey));
    if (!bytes) {
        qCWarning(lcPhotonVerbose).noquote() << QStringLiteral("Received invalid FrameData!! No %1Changes!!").arg(what);
        return true;
    }
    if (bytes->size() < (*size + 7) / 8) {
        qCWarning(lcPhotonVerbose).noquote()
            << QStringLiteral("Received invalid FrameData!! Short %1Changes!!").arg(what);
        return false;
    }
    mask = QBitArray::fromBits(bytes->constData(), *size);
    const qsizetype set = mask.count(true);
    using Wire = std::conditional_t<std::is_same_v<Value, float>, std::vector<float>, std::vector<std::int16_t>>;
    const auto received = table.get<Wire>(key(valuesKey));
    if (!received) {
        qCWarning(lcPhotonVerbose).noquote() << QStringLiteral("Received invalid FrameData!! No %1Values!!").arg(what);
        values = QList<Value>(set, Value{});
        return true;
    }
    if (static_cast<qsizetype>(received->size()) < set) {
        qCWarning(lcPhotonVerbose).noquote()
            << QStringLiteral("Received invalid FrameData!! Short %1Values!!").arg(what);
        return false;
    }
    values = QList<Value>(received->begin(), received->begin() + set);
    return true;
}

} // namespace

std::optional<Common::Hashtable> writeFrameData(const FrameData& frame, WriteRefusal* refusal)
{
    if (frame.intChanges.size() > max16 || frame.floatChanges.size() > max16) {
        if (refusal)
            *refusal = WriteRefusal::MaskTooLarge;
        return std::nullopt;
    }
    Common::Hashtable table;
    table.put(key(FrameDataKey::Time), std::int64_t(frame.time));
    table.put(key(FrameDataKey::Type), static_cast<Common::nByte>(frame.type));
    table.put(key(FrameDataKey::Revision), static_cast<Common::nByte>(frame.revision));
    table.put(key(FrameDataKey::IntSize), static_cast<std::int16_t>(frame.intChanges.size()));
    table.put(key(FrameDataKey::IntChanges), maskBytes(frame.intChanges));
    if (!frame.intValues.isEmpty())
        table.put(key(FrameDataKey::IntValues),
                  std::vector<std::int16_t>(frame.intValues.begin(), frame.intValues.end()));
    table.put(key(FrameDataKey::FloatSize), static_cast<std::int16_t>(frame.floatChanges.size()));
    table.put(key(FrameDataKey::FloatChanges), maskBytes(frame.floatChanges));
    if (!frame.floatValues.isEmpty())
        table.put(key(FrameDataKey::FloatValues),
                  std::vector<float>(frame.floatValues.begin(), frame.floatValues.end()));
    if (refusal)
        *refusal = WriteRefusal::None;
    return table;
}

std::optional<FrameData> readFrameData(const Common::Hashtable& table)
{
    FrameData frame;
    if (const auto time = table.get<std::int64_t>(key(FrameDataKey::Time)))
        frame.time = *time;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Received invalid FrameData!! No Time!!";
    if (const auto type = table.get<Common::nByte>(key(FrameDataKey::Type)))
        frame.type = *type;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Received invalid FrameData!! No Type!!";
    if (const auto revision = table.get<Common::nByte>(key(FrameDataKey::Revision)))
        frame.revision = *revision;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Received invalid FrameData!! No Revision!!";
    if (!readTable(table, FrameDataKey::IntSize, FrameDataKey::IntChanges, FrameDataKey::IntValues, "Int",
                   frame.intChanges, frame.intValues) ||
        !readTable(table, FrameDataKey::FloatSize, FrameDataKey::FloatChanges, FrameDataKey::FloatValues, "Float",
                   frame.floatChanges, frame.floatValues))
        return std::nullopt;
    return frame;
}

std::optional<Common::Hashtable> writeDownloadEvent(const DownloadEventData& data, WriteRefusal* refusal)
{
    auto refuse = [refusal](WriteRefusal why) -> std::optional<Common::Hashtable> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    if (data.type != DownloadType::Model && data.type != DownloadType::Item)
        return refuse(WriteRefusal::UnknownType);
    if (data.urls.size() > max16)
        return refuse(WriteRefusal::TooManyLinks);
    if (data.linkId < std::numeric_limits<std::int16_t>::min() || data.linkId > max16)
        return refuse(WriteRefusal::LinkIdOutOfRange);
    QStringList links;
    for (const QUrl& url : data.urls)
        links << url.toString();
    Common::Hashtable table;
    table.put(key(DownloadKey::Size), static_cast<std::int16_t>(data.urls.size()));
    table.put(key(DownloadKey::Urls), links.join(linkSeparator));
    table.put(key(DownloadKey::Type), static_cast<Common::nByte>(data.type));
    table.put(key(DownloadKey::Matrix), std::vector<float>(data.matrix.begin(), data.matrix.end()));
    table.put(key(DownloadKey::Order), static_cast<std::int16_t>(data.order));
    table.put(key(DownloadKey::LinkId), static_cast<std::int16_t>(data.linkId));
    if (refusal)
        *refusal = WriteRefusal::None;
    return table;
}

DownloadEventData readDownloadEvent(const Common::Hashtable& table, const QUrl& allowedBase)
{
    DownloadEventData data;
    int size = 0;
    if (const auto announced = table.get<std::int16_t>(key(DownloadKey::Size)))
        size = *announced;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Failed to receive download event!! No size!!";
    if (const auto text = table.get<QString>(key(DownloadKey::Urls))) {
        const QStringList parts = text->split(linkSeparator, Qt::KeepEmptyParts);
        // The parts of one archive are joined in order: without one that leads elsewhere the
        // rest would join into other bytes, so such a link refuses the whole list.
        bool refused = false;
        for (const QString& part : parts) {
            const QUrl url(part, QUrl::TolerantMode);
            const bool valid = url.isValid();
            if (valid && ModelUploader::SplitDownloader::isBelowPrefix(url, allowedBase)) {
                data.urls.append(url);
                continue;
            }
            qWarning().noquote() << "Invalid URL" << part;
            refused = refused || valid;
        }
        if (parts.size() != size)
            qWarning().noquote() << "Invalid Size!" << parts.size() << size;
        if (refused) {
            qWarning().noquote() << "Download links refused!! A link leads outside the storage.";
            data.urls.clear();
        }
    } else {
        qCWarning(lcPhoton).noquote() << "Failed to receive download event!! No data!!";
    }
    qCDebug(lcPhoton) << "Receive download event. Size:" << size << " Urls:" << data.urls;
    if (const auto type = table.get<Common::nByte>(key(DownloadKey::Type)))
        data.type = static_cast<DownloadType>(*type);
    const auto matrix = table.get<std::vector<float>>(key(DownloadKey::Matrix));
    if (matrix && matrix->size() >= 16)
        std::copy_n(matrix->begin(), 16, data.matrix.begin());
    else
        qCWarning(lcPhotonVerbose).noquote() << "Failed to receive download event!! No matrix!!";
    if (const auto order = table.get<std::int16_t>(key(DownloadKey::Order)))
        data.order = *order;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Failed to receive download event!! No order!!";
    if (const auto linkId = table.get<std::int16_t>(key(DownloadKey::LinkId)))
        data.linkId = *linkId;
    else
        qCWarning(lcPhotonVerbose).noquote() << "Failed to receive download event!! No link ID!!";
    return data;
}

} // namespace Vexalo::Orvena::Photon
