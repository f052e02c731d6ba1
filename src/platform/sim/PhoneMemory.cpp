#include "PhoneMemory.h"

#include "SimPhone.h"
#include "account/SecureStore.h"

namespace vt::sim {

PhoneMemory::PhoneMemory(SimPhone& phone, SecureStore& store, QObject* parent)
    : QObject(parent), phone_(phone), store_(store) {
    if (const auto memory = store_.load(QLatin1String(kAccount)))
        phone_.restore(*memory);
    connect(&phone_, &SimPhone::passcodeChanged, this, &PhoneMemory::save);
}

void PhoneMemory::save() {
    if (phone_.hasPasscode())
        store_.save(phone_.memory(), QLatin1String(kAccount));
    else
        store_.remove(QLatin1String(kAccount));
}

} // namespace vt::sim
