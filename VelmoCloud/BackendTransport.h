#pragma once

#include "BackendError.h"
#include "CloudConfig.h"
#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

class QNetworkAccessManager;


// HTTPS requests to the backend project: every request carries the publishable key and a bearer
// (the session's access token, else the key). Redirects are not followed, so neither ever leaves
// the project's origin. The token endpoint always has a connection of its own to go out on.
class BackendTransport
{
public:
    using Query = QList<QPair<QString, QString>>;

    struct Reply {
        int status = 0;
        QByteArray body;

        [[nodiscard]] bool succeeded() const { return status >= 200 && status <= 299; }
    };

    BackendTransport(CloudConfig config, QNetworkAccessManager &network);
    ~BackendTransport();
    BackendTransport(const BackendTransport &) = delete;
    BackendTransport &operator=(const BackendTransport &) = delete;

    // Certificates to trust in place of the system's (a test's own authority).
    void setTrustedCertificates(QList<QSslCertificate> certificates);

    [[nodiscard]] const CloudConfig &config() const { return m_config; }
    // The project's address of a path with its query, every value percent-encoded.
    [[nodiscard]] QUrl address(const QString &path, const Query &query) const;

    // Any delivered answer, whatever its status; only a missing answer is an error.
    [[nodiscard]] QCoro::Task<Expected<Reply, BackendError>> send(QByteArray method, QString path, Query query,
                                                                  std::optional<QByteArray> body,
                                                                  std::optional<QString> bearer, int timeoutMs);

    static constexpr int defaultTimeoutMs = 30'000;
    // The network access opens six connections to a host and queues what is beyond; calls (a
    // function may take two minutes) keep one free, so a refresh never waits behind them for a
    // connection, and the calls that wait here start their timeout once they are sent.
    static constexpr int callConnections = 5;

private:
    CloudConfig m_config;
    QNetworkAccessManager &m_network;
    QList<QSslCertificate> m_trusted;
    // The requests out that are not the token endpoint's, and those waiting for one to end. Shared
    // with the requests, which may end after the transport: those waiting then end unsent.
    struct CallLane {
        int out = 0;
        std::deque<std::coroutine_handle<>> waiting;
        bool closed = false;
    };
    std::shared_ptr<CallLane> m_calls = std::make_shared<CallLane>();
};
