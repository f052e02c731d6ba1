#pragma once

#include <QObject>

namespace vt {
class SecureStore;
}

namespace vt::sim {

class SimPhone;

// Keeps the phone's passcode and recovery account in a secure store, so the phone still
// holds them after the app (and the simulated Mac with it) restarts, as a real phone
// would. Restores at once, saves after every change. The store must outlive it.
class PhoneMemory : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kAccount = "simulated-iphone";

    PhoneMemory(SimPhone& phone, SecureStore& store, QObject* parent = nullptr);

private:
    void save();

    SimPhone& phone_;
    SecureStore& store_;
};

} // namespace vt::sim
