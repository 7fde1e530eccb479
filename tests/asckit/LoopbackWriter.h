#pragma once

#include "AppStoreConnectAPI.h"
#include "ASCClient.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <memory>

// An error as a short line for a table: its code, and the detail where the writer sets it.
inline QString outcome(const ASCError &error)
{
    switch (error.code()) {
    case ASCError::Code::forbidden:
        return QStringLiteral("forbidden");
    case ASCError::Code::notFound:
        return QStringLiteral("not found");
    case ASCError::Code::server:
        return QStringLiteral("server %1").arg(error.status());
    case ASCError::Code::decoding:
        return QStringLiteral("decoding: ") + error.detail();
    case ASCError::Code::conflict:
        return QStringLiteral("conflict");
    case ASCError::Code::unauthorized:
        return QStringLiteral("unauthorized");
    case ASCError::Code::rateLimited:
        return QStringLiteral("rate limited");
    case ASCError::Code::offline:
        return QStringLiteral("offline");
    }
    return {};
}

// A writer on a fresh loopback App Store Connect with its app model, for one test function; the
// App Store Connect requests it made are kept across functions for the description check.
class LoopbackWriter
{
public:
    [[nodiscard]] bool start()
    {
        peer = std::make_unique<FakeAppStoreConnect>();
        if (!peer->start())
            return false;
        peer->setClock(&clock);
        model = std::make_unique<FakeASCAppModel>();
        model->install(*peer);
        const auto credentials =
            ASCCredentials::validated(peer->issuerID(), peer->keyID(), QString::fromLatin1(peer->privateKeyPem()));
        if (!credentials)
            return false;
        network = std::make_unique<QNetworkAccessManager>();
        client = std::make_unique<ASCClient>(credentials.value(), network.get(), peer->baseURL());
        client->setClock(&clock);
        client->setSleeper(&sleeper);
        writer = std::make_unique<Writer>(*client, &sleeper);
        return true;
    }

    void stop()
    {
        if (peer) {
            for (const RecordedRequest &request : peer->requests()) {
                if (request.path.startsWith(QStringLiteral("/v1/")))
                    sent.append(request);
            }
        }
        writer.reset();
        client.reset();
        network.reset();
        model.reset();
        peer.reset();
    }

    // The API requests of the running function, in order ("GET /v1/builds?…" as the client logs them).
    [[nodiscard]] QList<RecordedRequest> requests() const
    {
        QList<RecordedRequest> api;
        for (const RecordedRequest &request : peer->requests()) {
            if (request.path.startsWith(QStringLiteral("/v1/")))
                api.append(request);
        }
        return api;
    }

    // Every request kept so far names an operation of the description, with its parameters and body;
    // the operations reached, as "GET /v1/builds".
    [[nodiscard]] QSet<QString> checkSent() const
    {
        const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
        QSet<QString> operations;
        for (const RecordedRequest &request : sent) {
            const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
            const auto operation = api.operation(request.method, request.path);
            if (!operation) {
                QTest::qFail(qPrintable(where + QStringLiteral(": no such operation")), __FILE__, __LINE__);
                return {};
            }
            operations.insert(QString::fromLatin1(request.method) + QLatin1Char(' ') + operation->pathTemplate);
            if (const auto query = api.checkQuery(*operation, request)) {
                QTest::qFail(qPrintable(where + QStringLiteral(": ") + query->detail), __FILE__, __LINE__);
                return {};
            }
            if (request.method != "GET") {
                if (const auto body = api.checkBody(*operation, request.body)) {
                    QTest::qFail(qPrintable(where + QStringLiteral(": ") + body->pointer + QLatin1Char(' ') + body->detail),
                                 __FILE__, __LINE__);
                    return {};
                }
            }
        }
        return operations;
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(23, 30), QTimeZone::utc())};
    RecordingSleeper sleeper;
    std::unique_ptr<FakeAppStoreConnect> peer;
    std::unique_ptr<FakeASCAppModel> model;
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<ASCClient> client;
    std::unique_ptr<Writer> writer;
    QList<RecordedRequest> sent;
};
