#pragma once

#include "ASCCredentials.h"
#include "ASCError.h"
#include "Clock.h"
#include "JSONAPI.h"
#include "TokenSigner.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// The HTTPS transport to the App Store Connect API: signs requests, retries reads the server asks
// to be retried, turns every failure into one ASCError and logs one line per request.
// The bearer token only ever goes to the origin of `base`.
class ASCClient : public QObject
{
    Q_OBJECT
public:
    using Query = QMap<QString, QString>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // A read answered 429 is tried at most this many times before it fails as rate-limited.
    static constexpr int maxReadAttempts = 6;
    // A 5xx answer is retried while the attempt number is at most this.
    static constexpr int lastServerErrorRetry = 2;
    static constexpr double maxRetryWait = 20.0;

    ASCClient(const ASCCredentials &credentials, QNetworkAccessManager *session, const QUrl &base = apiBase(),
              QObject *parent = nullptr);
    ~ASCClient() override;

    // The App Store Connect API host, with no path.
    [[nodiscard]] static QUrl apiBase();

    // Injected time: "now" for the signer and the waits between retries (neither owned).
    void setClock(const Clock *clock);
    void setSleeper(Sleeper *sleeper);
    void setSigner(std::unique_ptr<TokenSigner> signer);

    [[nodiscard]] const QUrl &base() const { return m_base; }
    [[nodiscard]] const QStringList &requestLog() const { return m_requestLog; }
    // The injected "now" (the system clock unless one was set).
    [[nodiscard]] const Clock &clock() const { return *m_clock; }

    [[nodiscard]] QCoro::Task<ASCResult<Document>> get(QString path, Query query = {});
    // Up to `pageLimit` pages (at least one) joined into one document without a next link.
    [[nodiscard]] QCoro::Task<ASCResult<Document>> getAll(QString path, Query query, int pageLimit);
    [[nodiscard]] QCoro::Task<ASCResult<Document>> getWithRetry(QUrl url, int attempt = 0);
    // A to-one read, retried as `get`: none when the answer is 404 or its "data" is null.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<Document>>> getToOne(QString path, Query query = {});
    // A write; a 2xx answer without a JSON:API body gives no document.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<Document>>> send(QByteArray method, QString path,
                                                                       std::optional<QJsonObject> body = std::nullopt);
    // One part of an asset upload; the address carries its own authorisation, so no token is sent.
    [[nodiscard]] QCoro::Task<ASCResult<void>> upload(QByteArray bytes, QUrl url, QByteArray method, Headers headers);
    // The body bytes of a 2xx answer, unchanged.
    [[nodiscard]] QCoro::Task<ASCResult<QByteArray>> download(QString path, QByteArray accept);
    [[nodiscard]] QCoro::Task<ASCResult<QByteArray>> getData(QString path, Query query, QByteArray accept);
    // A report file from an absolute address, without a token; tried twice.
    [[nodiscard]] QCoro::Task<ASCResult<QByteArray>> downloadReport(QUrl url);

    // The wait before retrying after `attempt`: the Retry-After seconds when the whole value is a
    // decimal number, else 0.8 × 2^attempt; never more than 20 s, and no wait at zero or less.
    [[nodiscard]] static double retryWait(const QByteArray &retryAfter, int attempt);

private:
    struct Response {
        bool delivered = false; // false: no response at all
        int status = 0;
        QByteArray body;
        QByteArray retryAfter;
        QByteArray location;
    };

    [[nodiscard]] QUrl address(const QString &path, const Query &query, bool alwaysSetQuery) const;
    [[nodiscard]] bool isAPIOrigin(const QUrl &url) const;
    [[nodiscard]] QCoro::Task<ASCResult<Response>> authorised(QUrl url, QByteArray method, int timeoutMs,
                                                             Headers headers, std::optional<QByteArray> body,
                                                             QString logEntry);
    // The 2xx body of a read, after the retries that throttling and server errors allow.
    [[nodiscard]] QCoro::Task<ASCResult<QByteArray>> read(QUrl url, int attempt);
    [[nodiscard]] QCoro::Task<Response> perform(QNetworkRequest request, QByteArray method,
                                                std::optional<QByteArray> body);

    std::unique_ptr<TokenSigner> m_signer;
    QNetworkAccessManager *m_session;
    QUrl m_base;
    QStringList m_requestLog;
    SystemClock m_systemClock;
    TimerSleeper m_timerSleeper;
    const Clock *m_clock = &m_systemClock;
    Sleeper *m_sleeper = &m_timerSleeper;
};
