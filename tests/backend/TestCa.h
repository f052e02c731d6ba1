#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace vt::test {

// A certificate authority made fresh for one test run, and a server certificate it
// signed for 127.0.0.1, localhost and vantoria.test (a name only the tests' proxy
// knows). Nothing is stored: the keys die with the run.
struct TestCa {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    // Empty certificates when the keys could not be made, or without OpenSSL.
    [[nodiscard]] static TestCa make();

    // Trusts the authority for the rest of the process, the way a system's own
    // authorities are trusted. Nothing happens for an empty one.
    void trust() const;
};

} // namespace vt::test
