/*
 * Maps an HTTP status to a failure case and gives each case its sentence for the screen. The
 * status is looked at before the body's error code, so a 409 is a duplicate whatever code came
 * with it. Wording chosen during the mapping travels in `text` and is handed back unchanged later.
 */
#include "NobiError.h"

NobiError NobiError::forStatus(int status, const QString &errorCode, const QString &message, Session session)
{
    switch (status) {
    case 401:
        switch (session) {
        case Session::none:
            return signInRequired();
        case Session::renewalFailing:
            return other(renewalFailingSentence);
        case Session::good:
            return other(serviceRefusedSentence);
        }
        break;
    case 409:
        return duplicate();
    case 429:
        return other(message.isEmpty() ? QStringLiteral("Nobi has had too many requests. Try again in a little while.")
                                       : message);
    case 502:
    case 504:
        return provider();
    default:
        break;
    }
    // Reached by statuses without a case above: a 400 with "unknown_task" gives the update
    // sentence, a 500 with an unlisted code ends as "(HTTP 500)".
    if (errorCode == QLatin1String("invalid_input"))
        return other(QStringLiteral("Nobi couldn't read that request."));
    if (errorCode == QLatin1String("payload_too_large"))
        return other(QStringLiteral("That was too much to send at once (images too large)."));
    if (errorCode == QLatin1String("unknown_task"))
        return other(QStringLiteral("This version of Velmo needs an update for that."));
    return other(QStringLiteral("Nobi couldn't answer (HTTP %1).").arg(status));
}

QString NobiError::sentence() const
{
    switch (kind) {
    case Kind::provider:
        return QStringLiteral("Nobi couldn't answer just now.");
    case Kind::other:
        return text;
    case Kind::signInRequired:
        return QStringLiteral("Sign in to ask Nobi.");
    case Kind::duplicate:
        return QStringLiteral("That request was already sent.");
    case Kind::offline:
        return QStringLiteral("Can't reach Velmo right now. Check your connection.");
    }
    // The switch has no default, so a new kind needs its own case: running on to here is undefined
    // behaviour.
    Q_UNREACHABLE();
    return {};
}
