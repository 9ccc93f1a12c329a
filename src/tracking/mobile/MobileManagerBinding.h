#pragma once

namespace Vexalo::Orvena::Viza {

class MobileManager;
class Settings;

// The phone server and the settings follow each other in both directions; a port the server
// cannot take while it runs is written back as the port it really uses. Nothing when either is
// null.
void bindMobileManagerToSettings(MobileManager* mobile, Settings* settings);

} // namespace Vexalo::Orvena::Viza
