#pragma once
#include <cstdint>
#include <expected>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "roomkit/Common.h"

// The bytes of the room service: typed values as MessagePack with tags, and the framing of the
// messages inside the room's connection. The room handler (tools/rooms/wire.mjs) reads and
// writes the same bytes. Everything read here comes from other people's programs: each length
// and count is checked against the bytes received before anything is built for it.
namespace ExitGames::Common::Wire {

// No message is sent or read above this size (platform/roomkit/limits.json, which the room
// server reads as well).
inline constexpr qsizetype MaxMessageSize = VIZA_ROOMKIT_MAX_MESSAGE;
// Tables nest at most this deep.
inline constexpr int MaxDepth = 8;

// One value as bytes; an empty array when the value cannot be written (a text, array or table
// too large for the format).
QByteArray encode(const Object& value);
// One value filling the bytes exactly; the reason when they are refused.
std::expected<Object, QString> decode(QByteArrayView bytes);

// Message kinds inside the room's byte messages.
enum class ToServer : std::uint8_t { Raise = 1, Properties = 2 };
enum class ToClient : std::uint8_t { Event = 1, Welcome = 2, Join = 3, Leave = 4, Properties = 5 };

struct PlayerEntry
{
    int number = -1;
    QString name;
    Hashtable properties;
};

struct EventMessage
{
    int sender = -1;
    nByte code = 0;
    Object content;
};
struct WelcomeMessage
{
    int self = -1;
    QString roomName;
    std::vector<PlayerEntry> players;
};
struct JoinMessage
{
    int number = -1;
    std::vector<PlayerEntry> players;
};
struct LeaveMessage
{
    int number = -1;
    bool inactive = false;
};
struct PropertiesMessage
{
    int number = -1;
    Hashtable properties;
};

// What the client sends: an event (at most 255 target players) and a change of its properties.
QByteArray writeRaise(nByte code, bool reliable, const std::vector<int>& targets, const QByteArray& content);
QByteArray writeProperties(const Hashtable& properties);

// What the server sends, read from a message's body (the bytes after its kind).
std::expected<EventMessage, QString> readEvent(QByteArrayView body);
std::expected<WelcomeMessage, QString> readWelcome(QByteArrayView body);
std::expected<JoinMessage, QString> readJoin(QByteArrayView body);
std::expected<LeaveMessage, QString> readLeave(QByteArrayView body);
std::expected<PropertiesMessage, QString> readPropertiesMessage(QByteArrayView body);

} // namespace ExitGames::Common::Wire
