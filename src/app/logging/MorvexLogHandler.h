#pragma once

namespace Vexalo::Orvena::Viza {

// The model SDK's log callback: each message ("[MVX][W]text\n", "[MVX] [E]function: text\n")
// becomes a message of its level in the "orvena.morvex" category, without its tags and its
// line end. Error messages are also collected by a MorvexErrorCapture of the calling thread.
void morvexLogHandler(const char* text);

} // namespace Vexalo::Orvena::Viza
