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

#include <optional>

class QNetworkAccessManager;

// HTTPS requests to the backend project: every request carries the publishable key and a bearer
// (the session's access token, else the key). Redirects are not followed, so neither ever leaves
// the project's origin.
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

private:
    CloudConfig m_config;
    QNetworkAccessManager &m_network;
    QList<QSslCertificate> m_trusted;
};
