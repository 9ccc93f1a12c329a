#include "online/rooms/RoomService.h"

namespace Vexalo::Orvena::Photon {

RoomService& roomService()
{
    static RoomService service;
    return service;
}

} // namespace Vexalo::Orvena::Photon
