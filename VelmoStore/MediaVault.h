#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class QDateTime;
class QObject;
class SecureStore;

// A failure of the media vault, with the file system's or keychain's words beside the sentence.
struct VaultError {
    enum class Code {
        folderNotCreated,
        keyRefused,
        keyMalformed,
        keyNotSaved,
        sealFailed,
        writeFailed,
        badPath,
        readFailed,
        tooShort,
        notAuthentic,
        removeFailed,
    };

    Code code = Code::readFailed;
    QString detail;

    [[nodiscard]] QString message() const;

    friend bool operator==(const VaultError &, const VaultError &) = default;
};

// The only reader and writer of media files: one AES-256-GCM sealed file per item under
// <root>/<PROJECT-UUID>/<name>.enc (nonce ‖ ciphertext ‖ tag, 28 bytes more than the content).
// Records keep the vault path "<PROJECT-UUID>/<name>.enc" and the SHA-256 of the plain bytes.
// Immutable once made; safe to use from several threads at once.
class MediaVault
{
public:
    // How a stored file reaches the disk. Either way the file is written aside in its folder and
    // renamed over the old one when complete, so a failed or cut-off write leaves the old file.
    enum class Durability {
        // Synced before it takes the old file's place, and the folder after: files made on this
        // computer, which exist nowhere else.
        synced,
        // Left to the system's write-back: media that can be fetched again. Whoever records their
        // paths calls syncAll() first.
        refetchable,
    };

    struct Stored {
        QString path;
        QString sha256;

        friend bool operator==(const Stored &, const Stored &) = default;
    };

    // The keychain item of the one vault key of all projects.
    [[nodiscard]] static QString keyService();
    [[nodiscard]] static QString keyAccount();
    [[nodiscard]] static QString keyLabel();

    // A vault over `root` with the process's shared key, loaded (or created) once per process. It
    // never waits for the keychain: without the key yet, its read is started (on the application's
    // thread) and the vault is refused as by a keyring that kept the key; a store that answers at
    // once gives the vault at once.
    [[nodiscard]] static Expected<MediaVault, VaultError> open(const QString &root, SecureStore &keychain);
    // Reads (or creates) the process's shared key if it has none; one read at a time.
    [[nodiscard]] static QCoro::Task<Expected<void, VaultError>> loadSharedKey(QString root, SecureStore &keychain);
    // Runs `then` on `context`'s thread once the shared key is in (at once, queued, when it is
    // already); not when `context` has gone by then. Called on the application's thread.
    static void afterSharedKey(QObject *context, std::function<void()> then);
    // A vault with a key of its own (tests, tools).
    [[nodiscard]] static Expected<MediaVault, VaultError> open(const QString &root, const QByteArray &key);

    // The key in the keychain. Only when the keychain confirms there is none are the project
    // folders under `root` emptied (their files could never be opened again) and a new key made;
    // a refused or failing keychain, or a stored key of the wrong length, is an error and nothing
    // is deleted.
    [[nodiscard]] static QCoro::Task<Expected<QByteArray, VaultError>> loadOrCreateKey(SecureStore &keychain, QString root);

    [[nodiscard]] QString root() const { return m_root; }

    // Seals and writes atomically, replacing an item of the same name.
    [[nodiscard]] Expected<Stored, VaultError> store(const QByteArray &content, const QUuid &projectID,
                                                     const QString &name,
                                                     Durability durability = Durability::synced) const;
    // Writes everything the vault's file system still holds in memory to the disk: one sync for
    // a whole run of refetchable stores.
    [[nodiscard]] Expected<void, VaultError> syncAll() const;
    [[nodiscard]] Expected<QByteArray, VaultError> read(const QString &vaultPath) const;
    // Something is at the path; nothing is read or checked.
    [[nodiscard]] bool exists(const QString &vaultPath) const;
    // How old a half-written file must be before a vault that opens takes it for the leftover of
    // a run that was cut off (a crash, a power cut) rather than a write still under way.
    static constexpr std::chrono::seconds leftoverAge{3600};
    // Removes the hidden files that writes leave aside in project folders when cut off, if last
    // written before `before`; the app's vault does this once per process as it opens. The number
    // removed.
    static int sweepLeftovers(const QString &root, const QDateTime &before);
    // Removes one item; an item that is already gone counts as removed.
    [[nodiscard]] Expected<void, VaultError> remove(const QString &vaultPath) const;
    // Removes the project's folder; a folder that is not there is an error.
    [[nodiscard]] Expected<void, VaultError> removeProject(const QUuid &projectID) const;

private:
    MediaVault(QString root, QByteArray key) : m_root(std::move(root)), m_key(std::move(key)) {}

    // The file of a vault path, or none for a path that is not "<UUID>/<name>.enc".
    [[nodiscard]] std::optional<QString> filePath(const QString &vaultPath) const;

    QString m_root;
    QByteArray m_key;
};
