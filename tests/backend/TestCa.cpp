#include "TestCa.h"

#include <QSslConfiguration>

#ifdef VANTORIA_TEST_CA

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace vt::test {

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

QByteArray pem(int (*write)(BIO*, void*), void* object) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || write(bio.get(), object) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `name`, signed by `issuerKey` (itself when no issuer).
Certificate issue(EVP_PKEY* key, const char* name, long serial, X509* issuer, EVP_PKEY* issuerKey,
                  bool authority) {
    Certificate certificate(X509_new(), X509_free);
    if (!certificate)
        return certificate;
    X509* cert = certificate.get();
    X509_NAME* subject = X509_get_subject_name(cert);
    const bool ok =
        X509_set_version(cert, 2) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600) &&
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) && X509_set_pubkey(cert, key) == 1 &&
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(name), -1, -1, 0) == 1 &&
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject) == 1 &&
        addExtension(cert, issuer ? issuer : cert, NID_subject_key_identifier, "hash") &&
        (authority ? addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE") &&
                         addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign")
                   : addExtension(cert, issuer, NID_basic_constraints, "critical,CA:FALSE") &&
                         addExtension(cert, issuer, NID_authority_key_identifier, "keyid:always") &&
                         addExtension(cert, issuer, NID_ext_key_usage, "serverAuth") &&
                         addExtension(cert, issuer, NID_subject_alt_name,
                                      "IP:127.0.0.1,DNS:localhost,DNS:vantoria.test")) &&
        X509_sign(cert, issuerKey, EVP_sha256()) > 0;
    if (!ok)
        certificate.reset();
    return certificate;
}
} // namespace

TestCa TestCa::make() {
    const Key authorityKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Key serverKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!authorityKey || !serverKey)
        return TestCa();
    const Certificate authority =
        issue(authorityKey.get(), "Test authority", 1, nullptr, authorityKey.get(), true);
    if (!authority)
        return TestCa();
    const Certificate server =
        issue(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get(), false);
    if (!server)
        return TestCa();

    const auto writeCertificate = [](BIO* bio, void* cert) {
        return PEM_write_bio_X509(bio, static_cast<X509*>(cert));
    };
    const auto writeKey = [](BIO* bio, void* key) {
        return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0,
                                        nullptr, nullptr);
    };
    TestCa made;
    made.authority = QSslCertificate(pem(writeCertificate, authority.get()));
    made.server = QSslCertificate(pem(writeCertificate, server.get()));
    made.serverKey = QSslKey(pem(writeKey, serverKey.get()), QSsl::Ec);
    return made;
}

} // namespace vt::test

#else

namespace vt::test {

TestCa TestCa::make() {
    return TestCa();
}

} // namespace vt::test

#endif

namespace vt::test {

void TestCa::trust() const {
    if (authority.isNull())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace vt::test
