#include "plugin/api/Connection.h"

namespace Vexalo::Orvena::PluginApi {

Connection::~Connection() = default;

void Connection::sendText(const QByteArray& compactJson)
{
    send(QJsonDocument::fromJson(compactJson));
}

} // namespace Vexalo::Orvena::PluginApi
