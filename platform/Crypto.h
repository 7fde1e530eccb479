#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The cryptography the application needs, over OpenSSL 3. Keys are PEM text (PKCS#8 for private
// keys); no function ever prompts for a passphrase.
namespace Crypto {

// Loads libcrypto and starts OpenSSL the application's way, without an exit handler, unless
// something in the process started it before. Anything that may start Qt's TLS backend calls this
// first (NetworkAccess does). False when libcrypto is missing.
bool start();

// ES256 over `message` (SHA-256 then ECDSA P-256). The signature is the raw 64-byte R‖S form,
// each half left-padded to 32 bytes. Empty when the key is not a usable P-256 private key.
[[nodiscard]] std::optional<QByteArray> signES256(const QByteArray &privateKeyPem, const QByteArray &message);

// Checks a raw 64-byte R‖S signature with a public or private P-256 key in PEM form.
[[nodiscard]] bool verifyES256(const QByteArray &keyPem, const QByteArray &message, const QByteArray &signature);

// True when the text is a PEM private key on the P-256 curve whose public point belongs to it.
[[nodiscard]] bool isP256PrivateKey(const QByteArray &privateKeyPem);

// A fresh P-256 key as PKCS#8 PEM, and the public half of a private key as PEM (for test peers).
[[nodiscard]] QByteArray generateP256PrivateKeyPem();
[[nodiscard]] std::optional<QByteArray> publicKeyPem(const QByteArray &privateKeyPem);

// AES-256-GCM in the combined form: 12-byte nonce ‖ ciphertext ‖ 16-byte tag.
[[nodiscard]] std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext);
[[nodiscard]] std::optional<QByteArray> sealAESGCM(const QByteArray &key, const QByteArray &plaintext,
                                                   const QByteArray &nonce);
// Empty when the key is wrong, the data was changed or it is shorter than nonce and tag.
[[nodiscard]] std::optional<QByteArray> openAESGCM(const QByteArray &key, const QByteArray &combined);

// Lower-case hex digests.
[[nodiscard]] QString sha256Hex(const QByteArray &data);
[[nodiscard]] QString md5Hex(const QByteArray &data);

// An MD5 digest fed piece by piece, for files read part by part rather than held whole.
class MD5Stream
{
public:
    MD5Stream();
    ~MD5Stream();
    MD5Stream(const MD5Stream &) = delete;
    MD5Stream &operator=(const MD5Stream &) = delete;

    void add(const QByteArray &data);
    // The lower-case hex digest of everything added; the stream is spent afterwards.
    [[nodiscard]] QString finishHex();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Bytes from the operating system's secure generator.
[[nodiscard]] QByteArray randomBytes(int count);

} // namespace Crypto
