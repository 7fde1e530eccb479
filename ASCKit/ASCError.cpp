#include "ASCError.h"

QString ASCError::errorDescription() const
{
    switch (m_code) {
    case Code::forbidden:
        return QStringLiteral("This key's role can't do that. ") + m_detail;
    case Code::notFound:
        return QStringLiteral("Not found in App Store Connect. ") + m_detail;
    case Code::server:
        return QStringLiteral("App Store Connect error ") + QString::number(m_status) + QStringLiteral(". ") + m_detail;
    case Code::decoding:
        return QStringLiteral("Unexpected response from App Store Connect (") + m_detail + QStringLiteral(").");
    case Code::conflict:
        return QStringLiteral("App Store Connect refused this: ") + m_detail;
    case Code::unauthorized:
        return QStringLiteral("App Store Connect didn't accept the key. Check the Issuer ID and Key ID, and that the "
                              "key hasn't been revoked.");
    case Code::rateLimited:
        return QStringLiteral("App Store Connect asked us to slow down. Try again in a minute.");
    case Code::offline:
        return QStringLiteral("Can't reach App Store Connect. Check your connection.");
    }
    return {};
}
