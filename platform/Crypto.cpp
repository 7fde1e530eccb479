#include "Crypto.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <QLibrary>

#include <memory>

namespace {

// libcrypto is loaded at the first use rather than with the application: no start needs it before
// its first frame, and binding its symbols cost every start more than a millisecond. The major
// version is the one the build compiled against.
#define VELMO_CRYPTO_FUNCTIONS(X) \
    X(OPENSSL_init_crypto) \
    X(BIO_new_mem_buf) \
    X(BIO_new) \
    X(BIO_s_mem) \
    X(BIO_free_all) \
    X(BIO_ctrl) \
    X(EVP_PKEY_free) \
    X(EVP_PKEY_CTX_free) \
    X(EVP_MD_CTX_free) \
    X(EVP_CIPHER_CTX_free) \
    X(ECDSA_SIG_free) \
    X(EVP_PKEY_get_base_id) \
    X(EVP_PKEY_get_group_name) \
    X(EVP_PKEY_CTX_new_from_pkey) \
    X(EVP_PKEY_pairwise_check) \
    X(PEM_read_bio_PrivateKey) \
    X(PEM_read_bio_PUBKEY) \
    X(EVP_Digest) \
    X(EVP_MD_CTX_new) \
    X(EVP_DigestSignInit) \
    X(EVP_sha256) \
    X(EVP_DigestSign) \
    X(d2i_ECDSA_SIG) \
    X(BN_bn2binpad) \
    X(ECDSA_SIG_get0_r) \
    X(ECDSA_SIG_get0_s) \
    X(ECDSA_SIG_new) \
    X(BN_bin2bn) \
    X(ECDSA_SIG_set0) \
    X(BN_free) \
    X(i2d_ECDSA_SIG) \
    X(EVP_DigestVerifyInit) \
    X(EVP_DigestVerify) \
    X(CRYPTO_free) \
    X(EVP_PKEY_Q_keygen) \
    X(PEM_write_bio_PKCS8PrivateKey) \
    X(PEM_write_bio_PUBKEY) \
    X(EVP_CIPHER_CTX_new) \
    X(EVP_EncryptInit_ex) \
    X(EVP_aes_256_gcm) \
    X(EVP_EncryptUpdate) \
    X(EVP_EncryptFinal_ex) \
    X(EVP_CIPHER_CTX_ctrl) \
    X(EVP_DecryptInit_ex) \
    X(EVP_DecryptUpdate) \
    X(EVP_DecryptFinal_ex) \
    X(EVP_md5) \
    X(EVP_DigestInit_ex) \
    X(EVP_DigestUpdate) \
    X(EVP_DigestFinal_ex) \
    X(RAND_bytes)

struct Library {
#define VELMO_CRYPTO_DECLARE(name) decltype(&::name) name = nullptr;
    VELMO_CRYPTO_FUNCTIONS(VELMO_CRYPTO_DECLARE)
#undef VELMO_CRYPTO_DECLARE
    bool loaded = false;
};

const Library &ssl()
{
    static const Library library = [] {
        Library out;
        QLibrary file(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!file.load())
            return out;
        bool all = true;
#define VELMO_CRYPTO_RESOLVE(name)                                                                                  \
    out.name = reinterpret_cast<decltype(&::name)>(file.resolve(#name));                                            \
    all = all && out.name;
        VELMO_CRYPTO_FUNCTIONS(VELMO_CRYPTO_RESOLVE)
#undef VELMO_CRYPTO_RESOLVE
        // Without OpenSSL's exit handler: it frees every thread's OpenSSL state, while a network
        // thread that Qt has already waited for can still be freeing its own as it ends, and the
        // same memory is then freed twice. What the handler would free goes with the process.
        // Only the first start of OpenSSL in the process decides this.
        out.loaded = all && out.OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
        return out;
    }();
    return library;
}

// Each object is freed through the loaded library.
template<typename T, auto Library::*Free>
struct Deleter {
    void operator()(T *p) const { (ssl().*Free)(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, &Library::BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, &Library::EVP_PKEY_free>>;
using KeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, &Library::EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, &Library::EVP_MD_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, &Library::EVP_CIPHER_CTX_free>>;
using SigPtr = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, &Library::ECDSA_SIG_free>>;

constexpr int nonceSize = 12;
constexpr int tagSize = 16;

// Refuses encrypted keys instead of prompting on the terminal.
int noPassphrase(char *, int, int, void *)
{
    return -1;
}

BioPtr memoryBio(const QByteArray &data)
{
    return BioPtr(ssl().BIO_new_mem_buf(data.constData(), int(data.size())));
}

bool isP256(EVP_PKEY *key)
{
    if (!key || ssl().EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return false;
    char group[64] = {};
    size_t length = 0;
    if (ssl().EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1)
        return false;
    return QByteArray(group, int(length)) == "prime256v1";
}

// A key file carries its public point beside the private scalar and the decoder takes both as
// written: a file whose halves disagree is damaged, and App Store Connect refuses what it signs.
bool isMatchingPair(EVP_PKEY *key)
{
    KeyCtxPtr ctx(ssl().EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    return ctx && ssl().EVP_PKEY_pairwise_check(ctx.get()) == 1;
}

KeyPtr readPrivateKey(const QByteArray &pem)
{
    BioPtr bio = memoryBio(pem);
    if (!bio)
        return {};
    KeyPtr key(ssl().PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
    if (!isP256(key.get()) || !isMatchingPair(key.get()))
        return {};
    return key;
}

KeyPtr readAnyKey(const QByteArray &pem)
{
    if (KeyPtr key = readPrivateKey(pem))
        return key;
    BioPtr bio = memoryBio(pem);
    if (!bio)
        return {};
    KeyPtr key(ssl().PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
    if (!isP256(key.get()))
        return {};
    return key;
}

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    if (!md)
        return {};
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (ssl().EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

} // namespace

namespace Crypto {

bool start()
{
    return ssl().loaded;
}

std::optional<QByteArray> signES256(const QByteArray &privateKeyPem, const QByteArray &message)
{
    if (!ssl().loaded)
        return std::nullopt;
    KeyPtr key = readPrivateKey(privateKeyPem);
    if (!key)
        return std::nullopt;
    MdCtxPtr ctx(ssl().EVP_MD_CTX_new());
    if (!ctx || ssl().EVP_DigestSignInit(ctx.get(), nullptr, ssl().EVP_sha256(), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t derLength = 0;
    if (ssl().EVP_DigestSign(ctx.get(), nullptr, &derLength, reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size()))
        != 1)
        return std::nullopt;
    QByteArray der(qsizetype(derLength), Qt::Uninitialized);
    if (ssl().EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(der.data()), &derLength,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
        != 1)
        return std::nullopt;
    const auto *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    SigPtr sig(ssl().d2i_ECDSA_SIG(nullptr, &cursor, long(derLength)));
    if (!sig)
        return std::nullopt;
    QByteArray raw(64, '\0');
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    if (ssl().BN_bn2binpad(ssl().ECDSA_SIG_get0_r(sig.get()), out, 32) != 32
        || ssl().BN_bn2binpad(ssl().ECDSA_SIG_get0_s(sig.get()), out + 32, 32) != 32)
        return std::nullopt;
    return raw;
}

bool verifyES256(const QByteArray &keyPem, const QByteArray &message, const QByteArray &signature)
{
    if (!ssl().loaded)
        return false;
    if (signature.size() != 64)
        return false;
    KeyPtr key = readAnyKey(keyPem);
    if (!key)
        return false;
    const auto *raw = reinterpret_cast<const unsigned char *>(signature.constData());
    SigPtr sig(ssl().ECDSA_SIG_new());
    BIGNUM *r = ssl().BN_bin2bn(raw, 32, nullptr);
    BIGNUM *s = ssl().BN_bin2bn(raw + 32, 32, nullptr);
    if (!sig || !r || !s || ssl().ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        ssl().BN_free(r);
        ssl().BN_free(s);
        return false;
    }
    unsigned char *der = nullptr;
    const int derLength = ssl().i2d_ECDSA_SIG(sig.get(), &der);
    if (derLength <= 0)
        return false;
    MdCtxPtr ctx(ssl().EVP_MD_CTX_new());
    bool ok = ctx && ssl().EVP_DigestVerifyInit(ctx.get(), nullptr, ssl().EVP_sha256(), nullptr, key.get()) == 1
        && ssl().EVP_DigestVerify(ctx.get(), der, size_t(derLength),
                            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            == 1;
    ssl().CRYPTO_free(der, OPENSSL_FILE, OPENSSL_LINE);
    return ok;
}

bool isP256PrivateKey(const QByteArray &privateKeyPem)
{
    if (!ssl().loaded)
        return false;
    return bool(readPrivateKey(privateKeyPem));
}

QByteArray generateP256PrivateKeyPem()
{
    if (!ssl().loaded)
        return {};
    KeyPtr key(ssl().EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        return {};
    BioPtr bio(ssl().BIO_new(ssl().BIO_s_mem()));
    if (!bio || ssl().PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char *data = nullptr;
    const long length = ssl().BIO_ctrl(bio.get(), BIO_CTRL_INFO, 0, &data);
    return QByteArray(data, int(length));
}

std::optional<QByteArray> publicKeyPem(const QByteArray &privateKeyPem)
{
    if (!ssl().loaded)
        return std::nullopt;
    KeyPtr key = readPrivateKey(privateKeyPem);
    if (!key)
        return std::nullopt;
    BioPtr bio(ssl().BIO_new(ssl().BIO_s_mem()));
    if (!bio || ssl().PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        return std::nullopt;
    char *data = nullptr;
    const long length = ssl().BIO_ctrl(bio.get(), BIO_CTRL_INFO, 0, &data);
    return QByteArray(data, int(length));
}

std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext)
{
    if (!ssl().loaded)
        return std::nullopt;
    return sealAESGCM(key, plaintext, randomBytes(nonceSize));
}

std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext, const QByteArray &nonce)
{
    if (!ssl().loaded)
        return std::nullopt;
    if (key.size() != 32 || nonce.size() != nonceSize)
        return std::nullopt;
    CipherCtxPtr ctx(ssl().EVP_CIPHER_CTX_new());
    if (!ctx
        || ssl().EVP_EncryptInit_ex(ctx.get(), ssl().EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
            != 1)
        return std::nullopt;
    QByteArray out = nonce;
    out.resize(nonceSize + plaintext.size() + tagSize);
    auto *cipher = reinterpret_cast<unsigned char *>(out.data()) + nonceSize;
    int written = 0;
    if (!plaintext.isEmpty()
        && ssl().EVP_EncryptUpdate(ctx.get(), cipher, &written, reinterpret_cast<const unsigned char *>(plaintext.constData()),
                             int(plaintext.size()))
            != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (ssl().EVP_EncryptFinal_ex(ctx.get(), cipher + written, &finalWritten) != 1)
        return std::nullopt;
    if (ssl().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipher + plaintext.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> openAESGCM(const QByteArray &key, const QByteArray &combined)
{
    if (!ssl().loaded)
        return std::nullopt;
    if (key.size() != 32 || combined.size() < nonceSize + tagSize)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(combined.constData());
    const int cipherLength = int(combined.size()) - nonceSize - tagSize;
    CipherCtxPtr ctx(ssl().EVP_CIPHER_CTX_new());
    if (!ctx
        || ssl().EVP_DecryptInit_ex(ctx.get(), ssl().EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), bytes)
            != 1)
        return std::nullopt;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0
        && ssl().EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                             bytes + nonceSize, cipherLength)
            != 1)
        return std::nullopt;
    QByteArray tag = combined.right(tagSize);
    if (ssl().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (ssl().EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &finalWritten) != 1)
        return std::nullopt;
    return plain;
}

QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(digest(ssl().loaded ? ssl().EVP_sha256() : nullptr, data).toHex());
}

QString md5Hex(const QByteArray &data)
{
    return QString::fromLatin1(digest(ssl().loaded ? ssl().EVP_md5() : nullptr, data).toHex());
}

struct MD5Stream::State {
    MdCtxPtr context{ssl().loaded ? ssl().EVP_MD_CTX_new() : nullptr};
    bool ok = false;
};

MD5Stream::MD5Stream() : m_state(std::make_unique<State>())
{
    m_state->ok = m_state->context && ssl().EVP_DigestInit_ex(m_state->context.get(), ssl().EVP_md5(), nullptr) == 1;
}

MD5Stream::~MD5Stream() = default;

void MD5Stream::add(const QByteArray &data)
{
    if (m_state->ok && !data.isEmpty())
        m_state->ok = ssl().EVP_DigestUpdate(m_state->context.get(), data.constData(), size_t(data.size())) == 1;
}

QString MD5Stream::finishHex()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_state->ok || ssl().EVP_DigestFinal_ex(m_state->context.get(), out, &length) != 1)
        return {};
    m_state->ok = false;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(length)).toHex());
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && (!ssl().loaded || ssl().RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1))
        qFatal("[Crypto] the secure random generator failed");
    return out;
}

} // namespace Crypto
