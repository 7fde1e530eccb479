#include "SecretServiceStore.h"

// GLib names a struct member `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFuture>
#include <QLibrary>
#include <QPromise>
#include <QThreadPool>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// QtKeychain's attributes. The schema's name is not matched, so an item is found by its attributes
// whatever schema its writer named.
const SecretSchema *itemSchema()
{
    static const SecretSchema schema = {"org.qt.keychain",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"type", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Bytes are kept as base64 text under the type "base64", as QtKeychain keeps binary data; an item a
// writer stored as text ("plaintext") holds its bytes unchanged.
constexpr const char *base64Type = "base64";

// libsecret is opened at its first use rather than linked: it brings GIO and GIO's own libraries
// (libmount, SELinux, ...), whose loading cost every start some 2 ms, and a start without a saved key
// never needs it. Missing, or missing a call, it counts as no secret service: QtKeychain is asked.
struct LibSecret {
    decltype(&secret_service_get_sync) serviceGetSync = nullptr;
    decltype(&secret_service_search_sync) serviceSearchSync = nullptr;
    decltype(&secret_service_store_sync) serviceStoreSync = nullptr;
    decltype(&secret_item_get_modified) itemGetModified = nullptr;
    decltype(&secret_item_get_attributes) itemGetAttributes = nullptr;
    decltype(&secret_item_get_secret) itemGetSecret = nullptr;
    decltype(&secret_item_set_attributes_sync) itemSetAttributesSync = nullptr;
    decltype(&secret_item_set_secret_sync) itemSetSecretSync = nullptr;
    decltype(&secret_item_delete_sync) itemDeleteSync = nullptr;
    decltype(&secret_value_new) valueNew = nullptr;
    decltype(&secret_value_get) valueGet = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;
    decltype(&g_object_ref) objectRef = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;

    bool loaded = false;
};

const LibSecret &libsecret()
{
    static const LibSecret opened = [] {
        LibSecret out;
        // Never unloaded: the object types it registers with GLib stay registered.
        QLibrary library(QStringLiteral("secret-1"), 0);
        if (!library.load())
            return out;
        bool all = true;
        const auto bind = [&library, &all](auto &call, const char *name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
            all = all && call;
        };
        bind(out.serviceGetSync, "secret_service_get_sync");
        bind(out.serviceSearchSync, "secret_service_search_sync");
        bind(out.serviceStoreSync, "secret_service_store_sync");
        bind(out.itemGetModified, "secret_item_get_modified");
        bind(out.itemGetAttributes, "secret_item_get_attributes");
        bind(out.itemGetSecret, "secret_item_get_secret");
        bind(out.itemSetAttributesSync, "secret_item_set_attributes_sync");
        bind(out.itemSetSecretSync, "secret_item_set_secret_sync");
        bind(out.itemDeleteSync, "secret_item_delete_sync");
        bind(out.valueNew, "secret_value_new");
        bind(out.valueGet, "secret_value_get");
        bind(out.valueUnref, "secret_value_unref");
        bind(out.objectRef, "g_object_ref");
        bind(out.objectUnref, "g_object_unref");
        out.loaded = all;
        return out;
    }();
    return opened;
}

struct ObjectUnref {
    void operator()(gpointer object) const { libsecret().objectUnref(object); }
};
struct ValueUnref {
    void operator()(SecretValue *value) const { libsecret().valueUnref(value); }
};
struct TableUnref {
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
using ItemRef = std::unique_ptr<SecretItem, ObjectUnref>;
using ServiceRef = std::unique_ptr<SecretService, ObjectUnref>;
using ValueRef = std::unique_ptr<SecretValue, ValueUnref>;
using TableRef = std::unique_ptr<GHashTable, TableUnref>;

SecureStore::KeychainError errorOf(GError *error)
{
    SecureStore::KeychainError failure{error->code, QString::fromUtf8(error->message)};
    g_error_free(error);
    return failure;
}

// The attributes that name an item, with the type when one is given; the texts live as long as it.
class Attributes
{
public:
    Attributes(const QString &service, const QString &account, const char *type = nullptr)
        : m_user(account.toUtf8()), m_server(service.toUtf8()), m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table.get(), const_cast<char *>("user"), m_user.data());
        g_hash_table_insert(m_table.get(), const_cast<char *>("server"), m_server.data());
        if (type)
            g_hash_table_insert(m_table.get(), const_cast<char *>("type"), const_cast<char *>(type));
    }
    [[nodiscard]] GHashTable *table() const { return m_table.get(); }

private:
    QByteArray m_user;
    QByteArray m_server;
    TableRef m_table;
};

// The secret service of the session with its session open (a key exchange with the service), or
// none when nothing answers for it. While a service is in use, libsecret hands later calls that
// one; calls that came together would each make a service and open a session (a key exchange
// each), so they take turns.
ServiceRef secretService()
{
    if (!libsecret().loaded)
        return nullptr;
    static std::mutex opening;
    const std::lock_guard lock(opening);
    GError *error = nullptr;
    ServiceRef service(libsecret().serviceGetSync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    return service;
}

// Every item of service and account, newest first; locked ones are unlocked (the service may ask).
Expected<std::vector<ItemRef>, SecureStore::KeychainError> itemsOf(SecretService *service, const QString &serviceName,
                                                                 const QString &account, bool withSecrets)
{
    const Attributes attributes(serviceName, account);
    const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK
                                         | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
    GError *error = nullptr;
    GList *found = libsecret().serviceSearchSync(service, itemSchema(), attributes.table(), flags, nullptr, &error);
    if (error)
        return errorOf(error);
    std::vector<ItemRef> items;
    for (GList *node = found; node; node = node->next)
        items.emplace_back(static_cast<SecretItem *>(libsecret().objectRef(node->data)));
    g_list_free_full(found, libsecret().objectUnref);
    // Earlier writers could leave one item per type; the newest is the one that counts.
    std::stable_sort(items.begin(), items.end(), [](const ItemRef &a, const ItemRef &b) {
        return libsecret().itemGetModified(a.get()) > libsecret().itemGetModified(b.get());
    });
    return items;
}

QByteArray typeOf(SecretItem *item)
{
    const TableRef attributes(libsecret().itemGetAttributes(item));
    return QByteArray(static_cast<const char *>(g_hash_table_lookup(attributes.get(), "type")));
}

// What QtKeychain keeps where it chose to keep it (KWallet on KDE, the secret service elsewhere).
// The job runs on this thread and is awaited, at most a minute; false when it did not end by then.
QCoro::Task<bool> finishes(std::unique_ptr<QKeychain::Job> &job)
{
    job->setAutoDelete(false);
    // Never fall back to a plain settings file: a secret is never written in the clear.
    job->setInsecureFallback(false);
    // Listening before the start, so an end announced at once is heard.
    auto ended = qCoro(job.get(), &QKeychain::Job::finished, std::chrono::minutes(1));
    job->start();
    const bool finished = (co_await ended).has_value();
    if (!finished) {
        // Still under way: it deletes itself once it ends, as nothing waits for it any more.
        job->setAutoDelete(true);
        (void)job.release();
    }
    co_return finished;
}

SecureStore::KeychainError jobError(const QKeychain::Job *job)
{
    if (!job)
        return {int(QKeychain::OtherError), QStringLiteral("The secret service did not answer.")};
    return {int(job->error()), job->errorString()};
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> qtKeychainWrite(QByteArray data, QString service, QString account)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(account);
    job->setBinaryData(data);
    std::unique_ptr<QKeychain::Job> running = std::move(job);
    const bool finished = co_await finishes(running);
    if (finished && running->error() == QKeychain::NoError)
        co_return {};
    co_return jobError(finished ? running.get() : nullptr);
}

QCoro::Task<SecureStore::ReadResult> qtKeychainLookup(QString service, QString account)
{
    using Outcome = SecureStore::ReadResult::Outcome;
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(account);
    auto *reading = job.get();
    std::unique_ptr<QKeychain::Job> running = std::move(job);
    if (!co_await finishes(running))
        co_return {Outcome::refused, {}};
    switch (reading->error()) {
    case QKeychain::NoError:
        co_return {Outcome::found, reading->binaryData()};
    case QKeychain::EntryNotFound:
        co_return {Outcome::missing, {}};
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        co_return {Outcome::refused, {}};
    }
    co_return {Outcome::refused, {}};
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> qtKeychainRemove(QString service, QString account)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(account);
    std::unique_ptr<QKeychain::Job> running = std::move(job);
    const bool finished = co_await finishes(running);
    if (finished && (running->error() == QKeychain::NoError || running->error() == QKeychain::EntryNotFound))
        co_return {};
    co_return jobError(finished ? running.get() : nullptr);
}

// --- the secret service, on the store's thread ----------------------------------------------------

// True when the secret service answers that it holds no item of service and account, locked or not.
// Asked over the application's own bus connection, which the desktop's settings are read over
// anyway: a read of a key that isn't saved (as at most starts) then sets up nothing of libsecret's
// (its bus connection, its two threads, its view of the service). Any other answer (an item, no
// service, an error) leaves the read to libsecret, as before.
bool serviceHoldsNone(const QString &service, const QString &account)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes libsecret searches by for an item of QtKeychain's (the schema's name unmatched).
    QDBusArgument attributes;
    attributes.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    for (const auto &[name, value] :
         {std::pair{QStringLiteral("user"), account}, std::pair{QStringLiteral("server"), service}}) {
        attributes.beginMapEntry();
        attributes << name << value;
        attributes.endMapEntry();
    }
    attributes.endMap();
    search << QVariant::fromValue(attributes);
    const QDBusMessage reply = bus.call(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("aoao"))
        return false;
    const QList<QVariant> found = reply.arguments();
    return qdbus_cast<QList<QDBusObjectPath>>(found.at(0)).isEmpty()
        && qdbus_cast<QList<QDBusObjectPath>>(found.at(1)).isEmpty();
}

// What the secret service answered, or nothing when the item is not there (or no service answers):
// QtKeychain is asked then.
std::optional<SecureStore::ReadResult> serviceLookup(const QString &service, const QString &account)
{
    using Outcome = SecureStore::ReadResult::Outcome;
    // A key that isn't saved costs no key exchange: the service said so without one.
    if (serviceHoldsNone(service, account))
        return std::nullopt;
    const ServiceRef secrets = secretService();
    if (!secrets)
        return std::nullopt;
    auto items = itemsOf(secrets.get(), service, account, true);
    if (!items)
        return SecureStore::ReadResult{Outcome::refused, {}};
    if (items->empty())
        return std::nullopt;
    SecretItem *item = items->front().get();
    const ValueRef value(libsecret().itemGetSecret(item));
    if (!value) // still locked: the user turned the unlock down
        return SecureStore::ReadResult{Outcome::refused, {}};
    gsize length = 0;
    const gchar *bytes = libsecret().valueGet(value.get(), &length);
    const QByteArray stored(bytes, qsizetype(length));
    return SecureStore::ReadResult{Outcome::found, typeOf(item) == base64Type ? QByteArray::fromBase64(stored) : stored};
}

// The write's outcome, or nothing when no secret service answers (QtKeychain writes then).
std::optional<Expected<void, SecureStore::KeychainError>> serviceWrite(const QByteArray &data, const QString &service,
                                                                       const QString &account,
                                                                       const std::optional<QString> &label)
{
    const ServiceRef secrets = secretService();
    if (!secrets)
        return std::nullopt;
    auto items = itemsOf(secrets.get(), service, account, false);
    if (!items)
        return items.error();
    const QByteArray encoded = data.toBase64();
    const ValueRef value(libsecret().valueNew(encoded.constData(), encoded.size(), "text/plain"));
    GError *error = nullptr;
    if (!items->empty()) {
        // Only the bytes change; the label stays as the item was added.
        SecretItem *item = items->front().get();
        if (typeOf(item) != base64Type) {
            const Attributes retyped(service, account, base64Type);
            if (!libsecret().itemSetAttributesSync(item, itemSchema(), retyped.table(), nullptr, &error))
                return errorOf(error);
        }
        if (!libsecret().itemSetSecretSync(item, value.get(), nullptr, &error))
            return errorOf(error);
        return Expected<void, SecureStore::KeychainError>();
    }
    // A keyring manager lists the item by its label; without one, by the service's name.
    const QByteArray name = label.value_or(service).toUtf8();
    const Attributes added(service, account, base64Type);
    if (!libsecret().serviceStoreSync(secrets.get(), itemSchema(), added.table(), SECRET_COLLECTION_DEFAULT,
                                   name.constData(), value.get(), nullptr, &error))
        return errorOf(error);
    return Expected<void, SecureStore::KeychainError>();
}

// Removes every item of service and account from the secret service, if one answers.
Expected<void, SecureStore::KeychainError> serviceRemove(const QString &service, const QString &account)
{
    if (const ServiceRef secrets = secretService()) {
        auto items = itemsOf(secrets.get(), service, account, false);
        if (!items)
            return items.error();
        for (const ItemRef &item : *items) {
            GError *error = nullptr;
            if (!libsecret().itemDeleteSync(item.get(), nullptr, &error))
                return errorOf(error);
        }
    }
    return {};
}

// Runs `work` on the pool's thread; the future holds what it returned.
template<typename Work>
auto onWorker(QThreadPool &pool, Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

SecretServiceStore::SecretServiceStore() : m_worker(std::make_unique<QThreadPool>())
{
    m_worker->setMaxThreadCount(1);
    // Kept for the process's life: GLib's D-Bus connection belongs to it once made.
    m_worker->setExpiryTimeout(-1);
    QPromise<void> none;
    none.start();
    none.finish();
    m_last = none.future();
}

// An operation's turn: it begins once the operation asked before has ended, and ends with this.
class SecretServiceStore::Turn
{
public:
    Turn() { m_done.start(); }
    ~Turn() { m_done.finish(); }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
    [[nodiscard]] QFuture<void> ended() { return m_done.future(); }

private:
    QPromise<void> m_done;
};

QCoro::Task<std::unique_ptr<SecretServiceStore::Turn>> SecretServiceStore::awaitTurn()
{
    // A write and the read after it are answered in that order, QtKeychain's part included (its
    // removal would otherwise take an item written after it was asked for).
    auto turn = std::make_unique<Turn>();
    QFuture<void> previous = std::exchange(m_last, turn->ended());
    co_await previous;
    co_return turn;
}

// Waits for what is under way on the store's thread, at the process's end.
SecretServiceStore::~SecretServiceStore() = default;

QCoro::Task<Expected<void, SecureStore::KeychainError>> SecretServiceStore::write(QByteArray data, QString service,
                                                                                QString account,
                                                                                std::optional<QString> label)
{
    const std::unique_ptr<Turn> turn = co_await awaitTurn();
    auto answer = onWorker(*m_worker, [data, service, account, label] { return serviceWrite(data, service, account, label); });
    std::optional<Expected<void, KeychainError>> written = co_await answer;
    if (written)
        co_return *written;
    co_return co_await qtKeychainWrite(std::move(data), std::move(service), std::move(account));
}

QCoro::Task<SecureStore::ReadResult> SecretServiceStore::lookup(QString service, QString account)
{
    const std::unique_ptr<Turn> turn = co_await awaitTurn();
    auto answer = onWorker(*m_worker, [service, account] { return serviceLookup(service, account); });
    std::optional<ReadResult> found = co_await answer;
    if (found)
        co_return *found;
    // Not in the secret service: an earlier build may have kept it where QtKeychain chose.
    co_return co_await qtKeychainLookup(std::move(service), std::move(account));
}

QCoro::Task<Expected<void, SecureStore::KeychainError>> SecretServiceStore::remove(QString service, QString account)
{
    const std::unique_ptr<Turn> turn = co_await awaitTurn();
    auto answer = onWorker(*m_worker, [service, account] { return serviceRemove(service, account); });
    const Expected<void, KeychainError> removed = co_await answer;
    if (!removed)
        co_return removed;
    // A copy kept where QtKeychain chose would otherwise be read again.
    co_return co_await qtKeychainRemove(std::move(service), std::move(account));
}

