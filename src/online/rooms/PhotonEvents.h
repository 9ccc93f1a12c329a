#pragma once
#include <array>
#include <optional>

#include <QList>
#include <QUrl>

#include "online/collaboration/FrameData.h"
#include "roomkit/Common.h"

// The custom events that players of a room exchange: their codes, the keys of each event's
// table and the records they carry.
namespace Vexalo::Orvena::Photon {

enum class EventCode : ExitGames::Common::nByte { FrameData = 0, Notify = 1, Request = 2, Download = 3, Test = 99 };

enum class FrameDataKey : ExitGames::Common::nByte {
    Time = 0,
    Type = 1,
    Revision = 2,
    IntSize = 3,
    IntChanges = 4,
    IntValues = 5,
    FloatSize = 6,
    FloatChanges = 7,
    FloatValues = 8,
};
enum class NotifyKey : ExitGames::Common::nByte { Type = 0 };
enum class RequestKey : ExitGames::Common::nByte { Type = 0 };
enum class DownloadKey : ExitGames::Common::nByte { Urls = 0, Size = 1, Type = 2, LinkId = 3, Matrix = 4, Order = 5 };
enum class DownloadType : ExitGames::Common::nByte { Model = 1, Item = 2 };
enum class RequestType : ExitGames::Common::nByte { Model = 1, Item = 2 };

// A download event: the links of a shared file's parts and where the shared thing stands.
struct DownloadEventData
{
    QList<QUrl> urls;
    DownloadType type = DownloadType::Model;
    // Row-major.
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int order = 0;
    int linkId = -1;
};

// Why a record cannot be written: its 16-bit fields would reach the peers cut to their low bits.
enum class WriteRefusal { None, MaskTooLarge, TooManyLinks, LinkIdOutOfRange, UnknownType };

// A frame as an event table; nothing when a mask has more than 32767 slots.
std::optional<ExitGames::Common::Hashtable> writeFrameData(const FrameData& frame, WriteRefusal* refusal = nullptr);
// The frame a table carries; missing keys give warnings and defaults. Nothing when an array
// holds fewer bytes or values than its size and mask announce: such a frame would fill the
// wrong slots.
std::optional<FrameData> readFrameData(const ExitGames::Common::Hashtable& table);

std::optional<ExitGames::Common::Hashtable> writeDownloadEvent(const DownloadEventData& data,
                                                               WriteRefusal* refusal = nullptr);
// The download event a table carries. Only links under `allowedBase` (same scheme, host and
// port, path below its path) are kept: the links come from another participant and this
// program fetches them.
DownloadEventData readDownloadEvent(const ExitGames::Common::Hashtable& table, const QUrl& allowedBase);

} // namespace Vexalo::Orvena::Photon
