#pragma once

#include "BackendAuth.h"
#include "BackendError.h"
#include "BackendTransport.h"
#include "CloudConfig.h"
#include "Expected.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSslCertificate>

class QNetworkAccessManager;
class SessionStorage;

// The client of the backend project: its authentication part, remote procedures, function calls
// and table reads. Calls made while a session exists carry its access token, refreshed when it is
// about to expire or when the backend turns it down.
class BackendClient : public QObject
{
    Q_OBJECT
public:
    BackendClient(const CloudConfig &config, SessionStorage &storage, QNetworkAccessManager &network,
                  QObject *parent = nullptr);
    ~BackendClient() override;

    [[nodiscard]] BackendAuth &auth() { return *m_auth; }
    [[nodiscard]] const CloudConfig &config() const { return m_transport.config(); }
    // Certificates to trust in place of the system's (a test's own authority).
    void setTrustedCertificates(QList<QSslCertificate> certificates);

    using Origin = BackendAuth::Origin;

    // A remote procedure with its parameter object; the reply's bytes. Run by the application itself
    // unless said otherwise.
    [[nodiscard]] QCoro::Task<Expected<QByteArray, BackendError>> rpc(QString name, QJsonObject params,
                                                                     Origin origin = Origin::background);
    // A POST of a named function, which the user asked for unless said otherwise; a non-success
    // status comes back as an `http` error with its body. `resend` false: one request at most.
    [[nodiscard]] QCoro::Task<Expected<QByteArray, BackendError>> invoke(QString function, QJsonObject body,
                                                                        int timeoutMs, Origin origin = Origin::user,
                                                                        bool resend = true);
    // Rows of a table; `filters` are the service's own query items ("id" = "gt.12", "order" = "id.asc").
    [[nodiscard]] QCoro::Task<Expected<QJsonArray, BackendError>> select(QString table,
                                                                        BackendTransport::Query filters,
                                                                        Origin origin = Origin::background);

private:
    BackendTransport m_transport;
    BackendAuth *m_auth;
};
