#include "URLHealth.h"

#include "Clock.h"
#include "DeleteLater.h"
#include "NetworkAccess.h"
#include "text/Text.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <algorithm>
#include <memory>
#include <vector>

void URLCheckCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

namespace URLHealthChecker {

namespace {

// The end of one request and its redirects: an answer, a failure text, or a cancellation.
struct Outcome {
    bool cancelled = false;
    std::optional<int> status;
    QUrl finalURL;
    QString error;
};

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString failureText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer timeout; our own cancel is told apart
        return timedOut;
    case QNetworkReply::HostNotFoundError:
        return domainNotFound;
    case QNetworkReply::SslHandshakeFailedError:
        return certificateProblem;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return offline;
    default:
        return connectionFailed;
    }
}

// A name the App Store's own links stand on: when even it does not resolve, the resolver is out of reach.
const QString referenceHost = QStringLiteral("apple.com");

// One name lookup, awaitable.
class NameLookup : public QObject
{
    Q_OBJECT
public:
    explicit NameLookup(const QString &host)
    {
        QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
            Q_EMIT finished(info.error() == QHostInfo::NoError && !info.addresses().isEmpty());
        });
    }
Q_SIGNALS:
    void finished(bool found);
};

bool anyInterfaceUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &interface) {
        const auto flags = interface.flags();
        return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty();
    });
}

bool failedWithoutAnswer(const QString &error)
{
    return error == domainNotFound || error == connectionFailed || error == timedOut;
}

QDateTime nowFrom(const Options &options)
{
    return options.clock ? options.clock->now() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<Outcome> request(QNetworkAccessManager &session, QByteArray method, QUrl url, int timeoutMs,
                             Options options)
{
    Outcome outcome;
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Followed here: Qt's own policy stops at https → http, which would pass such a link as healthy.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setRawHeader("User-Agent", userAgent);
        if (!options.trustedCertificates.isEmpty()) {
            QSslConfiguration tls = NetworkAccess::defaultTlsConfiguration();
            tls.setCaCertificates(options.trustedCertificates);
            request.setSslConfiguration(tls);
        }
        std::unique_ptr<QNetworkReply, DeleteLater> reply(session.sendCustomRequest(request, method));
        bool cancelled = false;
        if (options.cancellation) {
            QObject::connect(options.cancellation, &URLCheckCancellation::cancelled, reply.get(), [&cancelled, raw = reply.get()] {
                cancelled = true;
                raw->abort();
            });
            if (options.cancellation->isCancelled()) {
                cancelled = true;
                reply->abort();
            }
        }
        co_await qCoro(reply.get()).waitForFinished();
        if (cancelled) {
            outcome.cancelled = true;
            co_return outcome;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
            outcome.error = failureText(error);
            co_return outcome;
        }
        const int code = status.toInt();
        const QByteArray location = reply->rawHeader("Location");
        const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        if (!redirect || location.isEmpty()) {
            outcome.status = code;
            outcome.finalURL = url;
            co_return outcome;
        }
        const QUrl target = url.resolved(QUrl::fromEncoded(location));
        if (!target.isValid() || !isWebScheme(target)) {
            outcome.error = connectionFailed;
            co_return outcome;
        }
        url = target;
    }
    outcome.error = connectionFailed; // too many redirects
    co_return outcome;
}

QCoro::Task<std::optional<URLHealth>> attempt(QString address, double timeoutSeconds, Options options)
{
    const QUrl url(Text::trimmedWhitespace(address), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !isWebScheme(url))
        co_return URLHealth{std::nullopt, 0, std::nullopt, false, notWebURL, nowFrom(options)};

    // A session of its own for each attempt: no cookies, cache or credentials are shared.
    NetworkAccess session;
    session.setCache(nullptr);
    const int timeoutMs = int(timeoutSeconds * 1000.0);
    QElapsedTimer clock;
    clock.start();
    QByteArray head = QByteArrayLiteral("HEAD");
    Outcome outcome = co_await request(session, std::move(head), url, timeoutMs, options);
    if (!outcome.cancelled && outcome.status && (*outcome.status == 403 || *outcome.status == 405 || *outcome.status == 501)) {
        QByteArray get = QByteArrayLiteral("GET");
        outcome = co_await request(session, std::move(get), url, timeoutMs, options);
    }
    if (outcome.cancelled)
        co_return std::nullopt;

    URLHealth health;
    health.milliseconds = clock.elapsed();
    health.checkedAt = nowFrom(options);
    if (outcome.status) {
        health.status = outcome.status;
        health.finalURL = outcome.finalURL;
        health.isHTTPS = outcome.finalURL.scheme() == QLatin1String("https");
    } else {
        health.error = outcome.error;
        if (failedWithoutAnswer(outcome.error)) {
            // Started in a statement of its own: GCC 12 mishandles an await inside a conditional.
            auto asking = options.networkUp ? options.networkUp() : internetReachable();
            const bool networkUp = co_await asking;
            if (!networkUp)
                health.error = offline;
        }
        health.isHTTPS = url.scheme() == QLatin1String("https");
    }
    co_return health;
}

} // namespace

QCoro::Task<bool> internetReachable()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
            co_return false;
        case QNetworkInformation::Reachability::Online:
            co_return true;
        case QNetworkInformation::Reachability::Site: // a network without the internet, or a portal: asked below
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    if (!anyInterfaceUp())
        co_return false;
    NameLookup lookup(referenceHost);
    co_return co_await qCoro(&lookup, &NameLookup::finished);
}

QCoro::Task<std::optional<URLHealth>> check(QString address, double timeoutSeconds, Options options)
{
    auto first = co_await attempt(address, timeoutSeconds, options);
    if (!first || first->status || (first->error != connectionFailed && first->error != timedOut))
        co_return first;
    TimerSleeper timer;
    Sleeper &sleeper = options.sleeper ? *options.sleeper : timer;
    co_await sleeper.sleep(1.0);
    if (options.cancellation && options.cancellation->isCancelled())
        co_return std::nullopt;
    co_return co_await attempt(address, timeoutSeconds, options);
}

namespace {

struct Shared {
    QStringList addresses;
    qsizetype next = 0;
    int inFlight = 0;
    Run run;
};

QCoro::Task<> worker(std::shared_ptr<Shared> shared, double timeoutSeconds, Options options)
{
    while (shared->next < shared->addresses.size()) {
        const qsizetype index = shared->next++;
        ++shared->inFlight;
        shared->run.mostInFlight = std::max(shared->run.mostInFlight, shared->inFlight);
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto checking = check(shared->addresses[index], timeoutSeconds, options);
        shared->run.results[index] = co_await checking;
        --shared->inFlight;
    }
}

} // namespace

QCoro::Task<Run> checkAll(QStringList addresses, double timeoutSeconds, Options options)
{
    auto shared = std::make_shared<Shared>();
    shared->addresses = addresses;
    shared->run.results.resize(addresses.size());
    std::vector<QCoro::Task<>> workers;
    for (int i = 0; i < concurrentChecks; ++i)
        workers.push_back(worker(shared, timeoutSeconds, options));
    for (QCoro::Task<> &running : workers)
        co_await running;
    co_return shared->run;
}

} // namespace URLHealthChecker

#include "URLHealth.moc"
