#pragma once
#include <QString>

namespace Vexalo::Orvena::Photon {

// Where the room service is and which application this program is within it. The start-up
// takes both from the default settings store (group "rooms", keys "appId" and "nameServer");
// without entries the loopback defaults stay. Read once, when a room client is made.
struct RoomService
{
    // A GUID in its 36-character text form.
    QString applicationId = QStringLiteral("5b0c7a4e-2d91-4f63-8a1e-9c4d27e6b3f0");
    // The name server: "host:port" or an http:// or https:// address.
    QString nameServer = QStringLiteral("127.0.0.1:2567");
};

RoomService& roomService();

} // namespace Vexalo::Orvena::Photon
