/*
 * Posts tasks to the backend's "ai" function and turns the outcome into an answer or a NobiError.
 * call() wraps the input with envelope(), sends it through BackendClient::invoke and reads the job
 * id and the raw result; failed sends go through failure(), replies of the wrong form through
 * unreadable(). The session belongs to BackendAuth and can change while call() is suspended, so
 * the user is noted before the request and compared after it.
 */
#include "NobiClient.h"

#include "BackendClient.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNobi, "velmo.cloud.nobi")

namespace {

// The body of a refusal: an object with a text "error" and an optional text "message"; anything
// else counts as no body.
struct AIErrorBody {
    QString error;
    std::optional<QString> message;

    static StoredJSON::Decoded<AIErrorBody> read(const QByteArray &bytes)
    {
        const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
        if (!object)
            return StoredJSON::DecodingError{};
        StoredJSON::Reader r(*object);
        AIErrorBody body;
        // Fields are read without a check after each one; the reader keeps a failure until
        // finish().
        body.error = r.text(QStringLiteral("error"));
        body.message = r.optionalText(QStringLiteral("message"));
        return r.finish(std::move(body));
    }
};

} // namespace

NobiJSON::Decoded<AutopilotSession> AutopilotSession::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("result"));
    AutopilotSession s;
    s.sessionID = r.text(QStringLiteral("session_id"));
    s.expiresAt = r.optionalText(QStringLiteral("expires_at"));
    return r.finish(std::move(s));
}

NobiClient::NobiClient(BackendClient &client, int timeout) : m_client(client), m_timeout(timeout)
{
}

QCoro::Task<Expected<NobiResponse<AutopilotSession>, NobiError>> NobiClient::startAutopilot(QString idempotencyKey,
                                                                                          QString scope)
{
    QString task = QStringLiteral("autopilot_start");
    StartInput input{std::move(scope)};
    co_return co_await run<AutopilotSession>(std::move(task), std::move(input), std::move(idempotencyKey));
}

QString NobiClient::newIdempotencyKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NobiClient::newPilotKey()
{
    // Twelve characters of a UUID are its first group, a hyphen and three more digits:
    // "1B4E28BA-2FA1-..." gives "pilot-1B4E28BA-2FA".
    return QStringLiteral("pilot-") + newIdempotencyKey().left(12);
}

QJsonObject NobiClient::envelope(const QString &task, const QString &idempotencyKey, const QJsonObject &input,
                                 const std::optional<QString> &autopilotSession)
{
    QJsonObject body{
        {QStringLiteral("task"), task},
        {QStringLiteral("idempotency_key"), idempotencyKey},
        {QStringLiteral("input"), input},
    };
    // Without an autopilot session the field is left out, not sent as null.
    if (autopilotSession)
        body.insert(QStringLiteral("autopilot_session"), *autopilotSession);
    return body;
}

QCoro::Task<Expected<NobiClient::Envelope, NobiError>> NobiClient::call(QString task, QJsonObject input,
                                                                        QString idempotencyKey,
                                                                        std::optional<QString> autopilotSession)
{
    BackendAuth &auth = m_client.auth();
    // Without a session nothing is sent: a sign-in is what helps.
    if (!auth.session())
        co_return NobiError::signInRequired();
    // A copy, because the session may be replaced or gone by the time the request returns, and the
    // comparison below needs the user who made the call.
    const BackendUser caller = auth.session()->user;
    const QJsonObject body = envelope(task, idempotencyKey, input, autopilotSession);
    const QString function = QStringLiteral("ai");
    Expected<QByteArray, BackendError> sent = co_await m_client.invoke(function, body, m_timeout);
    // The backend ended the caller's session during the call (its refresh was refused). A guest
    // gets a new guest session in its place, and the call goes once more under that one, with the
    // same key and no further resend: two requests at most. A signed-in account is signed out.
    const bool ended = !auth.session() || auth.session()->user.id != caller.id;
    // Both conditions count: an answer that arrived is used even if the session changed meanwhile.
    if (!sent && ended) {
        if (!caller.isAnonymous)
            co_return NobiError::other(NobiError::sessionEndedSentence);
        const bool replaced = co_await auth.sessionReplacing(caller.id, BackendTransport::defaultTimeoutMs);
        if (!replaced)
            co_return NobiError::signInRequired();
        // The same body goes out, so the idempotency key is unchanged and the backend can
        // recognise the repeat.
        sent = co_await m_client.invoke(function, body, m_timeout, BackendAuth::Origin::user, false);
    }
    if (!sent) {
        // Reached with no session only after the second request, since a session missing after the
        // first already counted as ended above. It covers a replacement session that was lost in
        // its turn.
        if (!auth.session())
            co_return NobiError::signInRequired();
        // The session still stands, but its renewal may be failing, and the same status can then
        // call for a different error; forStatus() gets both.
        const NobiError::Session session =
            auth.refreshFailing() ? NobiError::Session::renewalFailing : NobiError::Session::good;
        co_return failure(task, sent.error(), session);
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*sent, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        co_return unreadable(task, QStringLiteral("The reply is not a JSON object."));
    StoredJSON::Reader r(document.object());
    Envelope envelope;
    envelope.jobId = r.uuid(QStringLiteral("job_id"));
    // Only the presence of "result" is checked; its value is passed on as raw JSON, for a reader
    // such as AutopilotSession::fromJson to judge.
    if (!NobiJSON::given(document.object(), QStringLiteral("result")))
        r.fail(StoredJSON::DecodingError::Kind::keyNotFound, QStringLiteral("result"),
               QStringLiteral("No value associated with key \"result\"."));
    envelope.result = document.object().value(QStringLiteral("result"));
    // One check covers both the job id and the result, so no half-filled envelope is returned.
    if (const auto &error = r.error())
        co_return unreadable(task, NobiJSON::describe(*error));
    co_return envelope;
}

NobiError NobiClient::failure(const QString &task, const BackendError &error, NobiError::Session session)
{
    switch (error.kind) {
    case BackendError::Kind::http: {
        // A body that is not the expected object, such as an HTML error page, is no failure of its
        // own: the error and message become empty strings, and forStatus() has the status and the
        // session to go by.
        const StoredJSON::Decoded<AIErrorBody> body = AIErrorBody::read(error.body);
        // These two statuses concern the request itself, so the backend's message is logged with
        // the task's name, or "-" when there is none. The input is not logged.
        if (error.status == 400 || error.status == 413) {
            const QString message = body && body->message ? *body->message : QStringLiteral("-");
            qCWarning(lcNobi).noquote() << QStringLiteral("[Nobi] %1 rejected (%2): %3").arg(task, QString::number(error.status), message);
        }
        return NobiError::forStatus(error.status, body ? body->error : QString(),
                                    body ? body->message.value_or(QString()) : QString(), session);
    }
    case BackendError::Kind::network:
        return NobiError::offline();
    // These kinds have no status mapping here and show the error's own message. They are listed
    // instead of using a default, so a compiler can warn when a new kind is added.
    case BackendError::Kind::auth:
    case BackendError::Kind::decoding:
    case BackendError::Kind::keychain:
        break;
    }
    return NobiError::other(error.message);
}

NobiError NobiClient::unreadable(const QString &task, const QString &detail)
{
    // The detail goes to the log only; the caller gets a fixed sentence, whatever part of the
    // reply could not be read.
    qCWarning(lcNobi).noquote() << QStringLiteral("[Nobi] %1 answer unreadable: %2").arg(task, detail);
    return NobiError::other(QStringLiteral("Nobi's answer didn't come through in a form Velmo can read. Try again."));
}
