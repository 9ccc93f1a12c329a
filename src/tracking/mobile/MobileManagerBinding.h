#pragma once

namespace Vexalo::Orvena::Viza {

class MobileManager;
class Settings;

// The phone server and the settings follow each other in both directions; a port the server
// refuses is written back as the port it was asked for before. A port the system chose because
// the asked-for one was taken is used for this run only and never stored. Nothing when either
// is null.
void bindMobileManagerToSettings(MobileManager* mobile, Settings* settings);

} // namespace Vexalo::Orvena::Viza
