#include "SecureStore.h"

QCoro::Task<std::optional<QByteArray>> SecureStore::read(QString service, QString account)
{
    ReadResult result = co_await lookup(std::move(service), std::move(account));
    if (result.outcome != ReadResult::Outcome::found)
        co_return std::nullopt;
    co_return std::move(result.data);
}
