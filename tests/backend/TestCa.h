#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace vt::test {

// A certificate authority made fresh for one test run, and a server certificate it
// signed for 127.0.0.1 and localhost. Nothing is stored: the keys die with the run.
struct TestCa {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    // Empty certificates when the keys could not be made, or without OpenSSL.
    [[nodiscard]] static TestCa make();
};

} // namespace vt::test
