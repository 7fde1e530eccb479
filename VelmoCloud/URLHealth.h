#pragma once

#include "audit/URLHealth.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;
class Sleeper;

// Stops the checks that were handed it; a stopped check gives no result.
class URLCheckCancellation : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Asks a web address over HTTP whether it answers: HEAD first, GET after 403, 405 or 501; every
// redirect followed, https to http included, so a link that ends on plain http is seen as such.
namespace URLHealthChecker {

struct Options {
    const Clock *clock = nullptr;                     // "now" for `checkedAt`
    Sleeper *sleeper = nullptr;                       // the second before a retry
    QList<QSslCertificate> trustedCertificates;       // in place of the system's (a test's authority)
    const URLCheckCancellation *cancellation = nullptr;
    // Whether this computer reaches the internet at all, asked when a link gave no answer;
    // `internetReachable` when unset.
    std::function<QCoro::Task<bool>()> networkUp;
};

// Failure texts, the only values of `URLHealth::error`.
inline const QString notWebURL = QStringLiteral("not a web URL");
inline const QString timedOut = QStringLiteral("timed out");
inline const QString domainNotFound = QStringLiteral("domain not found");
inline const QString certificateProblem = QStringLiteral("certificate problem");
inline const QString offline = URLHealth::offlineError;
inline const QString connectionFailed = QStringLiteral("connection failed");

inline const QByteArray userAgent = QByteArrayLiteral("Velmo/1.0 (listing link check)");
constexpr int maxRedirects = 16;
// Links checked at once by `checkAll`.
constexpr int concurrentChecks = 6;

// The network's own word where the system has one (NetworkManager), else: an interface besides
// loopback is up and a name that always exists resolves. A lookup that fails while that name
// resolves is the link's domain, not the network.
[[nodiscard]] QCoro::Task<bool> internetReachable();

// A link that gives no answer (no name, no connection, no reply in time) while the network is
// down reads "you're offline", since nothing about the link itself was learnt.
// Never fails; absent only when cancelled. "connection failed" and "timed out" are tried once more
// after a second.
[[nodiscard]] QCoro::Task<std::optional<URLHealth>> check(QString address, double timeoutSeconds, Options options = {});

struct Run {
    QList<std::optional<URLHealth>> results; // in the order of the addresses
    int mostInFlight = 0;
};
// Every address, `concurrentChecks` at a time.
[[nodiscard]] QCoro::Task<Run> checkAll(QStringList addresses, double timeoutSeconds, Options options = {});

} // namespace URLHealthChecker
