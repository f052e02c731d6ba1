#pragma once

namespace vt {

class SecureStore;

// Whether `store` keeps an item and gives it back: a random probe is saved under its own
// account name, read back, compared and removed. Called once at launch; the store
// reports no errors, so this is the only way to learn that it drops everything.
[[nodiscard]] bool storeKeepsItems(SecureStore& store);

} // namespace vt
