#include "plugin/api/Connection.h"

namespace Vexalo::Orvena::PluginApi {

Connection::~Connection() = default;

} // namespace Vexalo::Orvena::PluginApi
