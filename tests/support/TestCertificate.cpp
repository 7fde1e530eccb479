#include "TestCertificate.h"

#include <QByteArray>
#include <QString>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

template<typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, decltype([](T *p) { Free(p); })>;

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Cert = Owned<X509, X509_free>;

Key newKey()
{
    return Key(EVP_EC_gen("P-256"));
}

void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

Cert newCertificate(EVP_PKEY *key, const char *commonName, long serial, X509 *issuer, EVP_PKEY *issuerKey,
                    bool isAuthority, const QByteArray &altNames = "IP:127.0.0.1")
{
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    X509 *signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (isAuthority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames.constData());
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

QByteArray pem(X509 *cert)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

QByteArray pem(EVP_PKEY *key)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

} // namespace

TestCertificate TestCertificate::makeForLoopback()
{
    return makeForHost({});
}

TestCertificate TestCertificate::makeForHost(const QString &hostName)
{
    const QByteArray host = hostName.toUtf8();
    const QByteArray commonName = host.isEmpty() ? QByteArrayLiteral("127.0.0.1") : host;
    const QByteArray altNames = host.isEmpty() ? QByteArrayLiteral("IP:127.0.0.1") : "DNS:" + host + ",IP:127.0.0.1";
    const Key authorityKey = newKey();
    const Cert authority = newCertificate(authorityKey.get(), "Velmo Test Authority", 1, nullptr, nullptr, true);
    const Key serverKey = newKey();
    const Cert server = newCertificate(serverKey.get(), commonName.constData(), 2, authority.get(), authorityKey.get(),
                                       false, altNames);
    TestCertificate made;
    made.authority = QSslCertificate(pem(authority.get()), QSsl::Pem);
    made.certificate = QSslCertificate(pem(server.get()), QSsl::Pem);
    made.privateKey = QSslKey(pem(serverKey.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    return made;
}
