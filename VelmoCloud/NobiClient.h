#pragma once

#include "BackendError.h"
#include "Expected.h"
#include "NobiError.h"
#include "NobiJSON.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

class BackendClient;

// Input of "autopilot_start": "full", "no_screenshots", "no_products" or "core".
struct StartInput {
    QString scope;

    [[nodiscard]] QJsonObject toJson() const { return {{QStringLiteral("scope"), scope}}; }
};

// Result of "autopilot_start": the guided launch's session.
struct AutopilotSession {
    QString sessionID;
    std::optional<QString> expiresAt; // kept as text, read by nobody

    [[nodiscard]] static NobiJSON::Decoded<AutopilotSession> fromJson(const QJsonValue &value);
    bool operator==(const AutopilotSession &) const = default;
};

// An input with no fields, written as {}.
struct NoInput {
    [[nodiscard]] QJsonObject toJson() const { return {}; }
};

// The reply envelope of one task: the backend's job id and the task's result.
template<typename Result>
struct NobiResponse {
    QUuid jobId;
    Result result;
};

// The one client of the assistant: each call is one POST of a named task to the backend function
// "ai", answered with one JSON reply or turned into one `NobiError`. No state between calls and no
// retries, but for the token: a call turned down for its token goes once more after a refresh,
// or after a refused guest's replacement, with the same key.
class NobiClient
{
public:
    static constexpr int timeoutMs = 120'000;

    // `timeout` is only shortened by tests.
    explicit NobiClient(BackendClient &client, int timeout = timeoutMs);

    // `Input` offers `QJsonObject toJson() const`, `Result` a `static Decoded<Result> fromJson(const QJsonValue &)`.
    template<typename Result, typename Input>
    [[nodiscard]] QCoro::Task<Expected<NobiResponse<Result>, NobiError>>
    run(QString task, Input input, QString idempotencyKey, std::optional<QString> autopilotSession)
    {
        QJsonObject body = input.toJson();
        Expected<Envelope, NobiError> reply =
            co_await call(task, std::move(body), std::move(idempotencyKey), std::move(autopilotSession));
        if (!reply)
            co_return reply.error();
        NobiJSON::Decoded<Result> result = Result::fromJson(reply->result);
        if (!result)
            co_return unreadable(task, NobiJSON::describe(result.error()));
        co_return NobiResponse<Result>{reply->jobId, std::move(result).value()};
    }

    // The same outside a guided-launch session. A plain function, so that the empty session is not
    // built inside the caller's co_await.
    template<typename Result, typename Input>
    [[nodiscard]] QCoro::Task<Expected<NobiResponse<Result>, NobiError>> run(QString task, Input input,
                                                                             QString idempotencyKey)
    {
        return run<Result>(std::move(task), std::move(input), std::move(idempotencyKey), std::nullopt);
    }

    // Opens a guided-launch session; never sent with a session of its own.
    [[nodiscard]] QCoro::Task<Expected<NobiResponse<AutopilotSession>, NobiError>> startAutopilot(QString idempotencyKey,
                                                                                                  QString scope);

    // A fresh key for one call: a new UUID in upper case.
    [[nodiscard]] static QString newIdempotencyKey();
    // The guided launch's stored key: "pilot-" and the first 12 characters of a new UUID.
    [[nodiscard]] static QString newPilotKey();

    // The request body of one call; "autopilot_session" only when a session is given.
    [[nodiscard]] static QJsonObject envelope(const QString &task, const QString &idempotencyKey, const QJsonObject &input,
                                              const std::optional<QString> &autopilotSession);

private:
    struct Envelope {
        QUuid jobId;
        QJsonValue result;
    };

    [[nodiscard]] QCoro::Task<Expected<Envelope, NobiError>> call(QString task, QJsonObject input, QString idempotencyKey,
                                                                  std::optional<QString> autopilotSession);
    [[nodiscard]] static NobiError failure(const QString &task, const BackendError &error, NobiError::Session session);
    // An answer that does not decode: logged with its detail, said in the application's words.
    [[nodiscard]] static NobiError unreadable(const QString &task, const QString &detail);

    BackendClient &m_client;
    int m_timeout;
};
