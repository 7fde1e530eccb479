#pragma once

#include "Expected.h"
#include "SecureStore.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

// Where the backend client's authentication part keeps its session. Keys and values are the
// part's own and opaque here.
class SessionStorage
{
public:
    virtual ~SessionStorage() = default;
    [[nodiscard]] virtual Expected<void, SecureStore::KeychainError> store(const QString &key, const QByteArray &value) = 0;
    [[nodiscard]] virtual std::optional<QByteArray> retrieve(const QString &key) = 0;
    virtual void remove(const QString &key) = 0;
};

// One keychain item per key under `service`. Reads and removals never fail: a refused keychain
// reads as no session. A refused write is passed on, and nothing is kept anywhere else instead.
class KeychainSessionStorage final : public SessionStorage
{
public:
    KeychainSessionStorage(SecureStore &keychain, QString service);

    [[nodiscard]] Expected<void, SecureStore::KeychainError> store(const QString &key, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> retrieve(const QString &key) override;
    void remove(const QString &key) override;

    [[nodiscard]] const QString &service() const { return m_service; }

    static inline const QString sessionService = QStringLiteral("app.velmo.session");

private:
    SecureStore &m_keychain;
    QString m_service;
};

// The same interface without the keychain; safe from any thread.
class InMemorySessionStorage final : public SessionStorage
{
public:
    [[nodiscard]] Expected<void, SecureStore::KeychainError> store(const QString &key, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> retrieve(const QString &key) override;
    void remove(const QString &key) override;

private:
    QMutex m_lock;
    QMap<QString, QByteArray> m_items;
};
