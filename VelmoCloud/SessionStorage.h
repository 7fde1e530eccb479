#pragma once

#include "Expected.h"
#include "SecureStore.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

// Where the backend client's authentication part keeps its session. Keys and values are the
// part's own and opaque here. Every operation is awaited (the keychain may take its time); those
// of one storage are answered in the order they were asked for.
class SessionStorage
{
public:
    virtual ~SessionStorage() = default;
    [[nodiscard]] virtual QCoro::Task<Expected<void, SecureStore::KeychainError>> store(QString key, QByteArray value) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<QByteArray>> retrieve(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<> remove(QString key) = 0;
};

// One keychain item per key under `service`. Reads and removals never fail: a refused keychain
// reads as no session. A refused write is passed on, and nothing is kept anywhere else instead.
class KeychainSessionStorage final : public SessionStorage
{
public:
    KeychainSessionStorage(SecureStore &keychain, QString service);

    [[nodiscard]] QCoro::Task<Expected<void, SecureStore::KeychainError>> store(QString key, QByteArray value) override;
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;

    [[nodiscard]] const QString &service() const { return m_service; }

    static inline const QString sessionService = QStringLiteral("app.velmo.session");

private:
    SecureStore &m_keychain;
    QString m_service;
};

// The same interface without the keychain, answered at once; safe from any thread.
class InMemorySessionStorage final : public SessionStorage
{
public:
    [[nodiscard]] QCoro::Task<Expected<void, SecureStore::KeychainError>> store(QString key, QByteArray value) override;
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;

private:
    QMutex m_lock;
    QMap<QString, QByteArray> m_items;
};
