#pragma once
#include <chrono>
#include <optional>

#include <QString>

#include "online/account/CredentialBackend.h"

namespace Vexalo::Orvena::Viza::Keychain {

// A locked keyring answers an access to an entry by asking the user to unlock it first, in a
// prompt window of its own that stays open after the program stopped waiting for it, into the
// next start. Asks the Secret Service of the session bus, without raising any prompt, whether
// the access would: reading or removing the entry (the keychain library's attributes: user
// `key`, server `service`) prompts when a locked collection holds it, storing it (into the
// default collection) when that collection is locked or missing (making one asks for a
// password). Unavailable then, and when the service does not answer within `timeout`; nothing
// when the access goes ahead.
std::optional<StoreResult> refusalBeforePrompt(const QString& service, const QString& key, bool stores,
                                               std::chrono::milliseconds timeout);

} // namespace Vexalo::Orvena::Viza::Keychain
