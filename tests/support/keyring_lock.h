#pragma once

namespace brevalo {

// The keyring of tests/support_keyring/with-secret-service locked and unlocked as a session lives
// it: locked, as after an automatic log-in, until someone types its password. False when the
// Secret Service refused or the daemon could not be restarted.

// Locks the collection the key is stored in (the default one), as its Secret Service allows
// without a password.
bool lockKeyring();
// Unlocks it as typing its password in the prompt does.
bool unlockKeyring();

} // namespace brevalo
