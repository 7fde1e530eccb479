#include "Crypto.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <memory>

namespace {

template<typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using KeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using SigPtr = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

constexpr int nonceSize = 12;
constexpr int tagSize = 16;

// Refuses encrypted keys instead of prompting on the terminal.
int noPassphrase(char *, int, int, void *)
{
    return -1;
}

BioPtr memoryBio(const QByteArray &data)
{
    return BioPtr(BIO_new_mem_buf(data.constData(), int(data.size())));
}

bool isP256(EVP_PKEY *key)
{
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return false;
    char group[64] = {};
    size_t length = 0;
    if (EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1)
        return false;
    return QByteArray(group, int(length)) == "prime256v1";
}

// A key file carries its public point beside the private scalar and the decoder takes both as
// written: a file whose halves disagree is damaged, and App Store Connect refuses what it signs.
bool isMatchingPair(EVP_PKEY *key)
{
    KeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    return ctx && EVP_PKEY_pairwise_check(ctx.get()) == 1;
}

KeyPtr readPrivateKey(const QByteArray &pem)
{
    BioPtr bio = memoryBio(pem);
    if (!bio)
        return {};
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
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
    KeyPtr key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
    if (!isP256(key.get()))
        return {};
    return key;
}

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

} // namespace

namespace Crypto {

std::optional<QByteArray> signES256(const QByteArray &privateKeyPem, const QByteArray &message)
{
    KeyPtr key = readPrivateKey(privateKeyPem);
    if (!key)
        return std::nullopt;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t derLength = 0;
    if (EVP_DigestSign(ctx.get(), nullptr, &derLength, reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size()))
        != 1)
        return std::nullopt;
    QByteArray der(qsizetype(derLength), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(der.data()), &derLength,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
        != 1)
        return std::nullopt;
    const auto *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    SigPtr sig(d2i_ECDSA_SIG(nullptr, &cursor, long(derLength)));
    if (!sig)
        return std::nullopt;
    QByteArray raw(64, '\0');
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out, 32) != 32
        || BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out + 32, 32) != 32)
        return std::nullopt;
    return raw;
}

bool verifyES256(const QByteArray &keyPem, const QByteArray &message, const QByteArray &signature)
{
    if (signature.size() != 64)
        return false;
    KeyPtr key = readAnyKey(keyPem);
    if (!key)
        return false;
    const auto *raw = reinterpret_cast<const unsigned char *>(signature.constData());
    SigPtr sig(ECDSA_SIG_new());
    BIGNUM *r = BN_bin2bn(raw, 32, nullptr);
    BIGNUM *s = BN_bin2bn(raw + 32, 32, nullptr);
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    unsigned char *der = nullptr;
    const int derLength = i2d_ECDSA_SIG(sig.get(), &der);
    if (derLength <= 0)
        return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), der, size_t(derLength),
                            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            == 1;
    OPENSSL_free(der);
    return ok;
}

bool isP256PrivateKey(const QByteArray &privateKeyPem)
{
    return bool(readPrivateKey(privateKeyPem));
}

QByteArray generateP256PrivateKeyPem()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return {};
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(length));
}

std::optional<QByteArray> publicKeyPem(const QByteArray &privateKeyPem)
{
    KeyPtr key = readPrivateKey(privateKeyPem);
    if (!key)
        return std::nullopt;
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1)
        return std::nullopt;
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(length));
}

std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext)
{
    return sealAESGCM(key, plaintext, randomBytes(nonceSize));
}

std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext, const QByteArray &nonce)
{
    if (key.size() != 32 || nonce.size() != nonceSize)
        return std::nullopt;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
            != 1)
        return std::nullopt;
    QByteArray out = nonce;
    out.resize(nonceSize + plaintext.size() + tagSize);
    auto *cipher = reinterpret_cast<unsigned char *>(out.data()) + nonceSize;
    int written = 0;
    if (!plaintext.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), cipher, &written, reinterpret_cast<const unsigned char *>(plaintext.constData()),
                             int(plaintext.size()))
            != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + written, &finalWritten) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipher + plaintext.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> openAESGCM(const QByteArray &key, const QByteArray &combined)
{
    if (key.size() != 32 || combined.size() < nonceSize + tagSize)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(combined.constData());
    const int cipherLength = int(combined.size()) - nonceSize - tagSize;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), bytes)
            != 1)
        return std::nullopt;
    QByteArray plain(cipherLength, Qt::Uninitialized);
    int written = 0;
    if (cipherLength > 0
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                             bytes + nonceSize, cipherLength)
            != 1)
        return std::nullopt;
    QByteArray tag = combined.right(tagSize);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &finalWritten) != 1)
        return std::nullopt;
    return plain;
}

QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(digest(EVP_sha256(), data).toHex());
}

QString md5Hex(const QByteArray &data)
{
    return QString::fromLatin1(digest(EVP_md5(), data).toHex());
}

struct MD5Stream::State {
    MdCtxPtr context{EVP_MD_CTX_new()};
    bool ok = false;
};

MD5Stream::MD5Stream() : m_state(std::make_unique<State>())
{
    m_state->ok = m_state->context && EVP_DigestInit_ex(m_state->context.get(), EVP_md5(), nullptr) == 1;
}

MD5Stream::~MD5Stream() = default;

void MD5Stream::add(const QByteArray &data)
{
    if (m_state->ok && !data.isEmpty())
        m_state->ok = EVP_DigestUpdate(m_state->context.get(), data.constData(), size_t(data.size())) == 1;
}

QString MD5Stream::finishHex()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_state->ok || EVP_DigestFinal_ex(m_state->context.get(), out, &length) != 1)
        return {};
    m_state->ok = false;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), int(length)).toHex());
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        qFatal("[Crypto] the secure random generator failed");
    return out;
}

} // namespace Crypto
