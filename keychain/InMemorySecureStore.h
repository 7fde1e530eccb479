#pragma once

#include "SecureStore.h"

#include <QMap>
#include <QMutex>
#include <QPair>

// A keychain in memory, with the same add-or-update rule as the real one. For tests.
class InMemorySecureStore final : public SecureStore
{
public:
    struct Item {
        QByteArray data;
        std::optional<QString> label;
    };

    // Each answer is ready at once: awaiting it never suspends.
    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> write(QByteArray data, QString service, QString account,
                                                                 std::optional<QString> label = std::nullopt) override;
    [[nodiscard]] QCoro::Task<ReadResult> lookup(QString service, QString account) override;
    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) override;

    [[nodiscard]] std::optional<Item> item(const QString &service, const QString &account) const;
    [[nodiscard]] int count() const;
    // While set, every operation fails with this status (a locked or refusing keychain).
    void setRefusal(std::optional<int> status);

    // The same operations answered on the spot, for tests that set up or inspect the store.
    Expected<void, KeychainError> writeNow(const QByteArray &data, const QString &service, const QString &account,
                                           const std::optional<QString> &label = std::nullopt);
    [[nodiscard]] ReadResult lookupNow(const QString &service, const QString &account) const;
    Expected<void, KeychainError> removeNow(const QString &service, const QString &account);

private:
    mutable QMutex m_mutex;
    QMap<QPair<QString, QString>, Item> m_items;
    std::optional<int> m_refusal;
};
