/*
 * Builds each kind of failure with the fields it has no use for left empty or zero: only auth and
 * http carry a status, and only http keeps the reply's body. The braces fill the fields by
 * position, in the struct's order.
 */
#include "BackendError.h"

BackendError BackendError::network(QString detail)
{
    return {Kind::network, 0, {}, std::move(detail), {}};
}

BackendError BackendError::auth(int status, QString code, QString message)
{
    return {Kind::auth, status, std::move(code), std::move(message), {}};
}

BackendError BackendError::http(int status, QByteArray body)
{
    return {Kind::http, status, {}, QStringLiteral("The backend answered with status %1.").arg(status), std::move(body)};
}

BackendError BackendError::decoding(QString detail)
{
    return {Kind::decoding, 0, {}, std::move(detail), {}};
}

BackendError BackendError::keychain(QString detail)
{
    return {Kind::keychain, 0, {}, std::move(detail), {}};
}
