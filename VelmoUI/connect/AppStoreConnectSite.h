#pragma once

#include <QString>
#include <QUrl>

// The App Store Connect website, whose pages the connect panel and the setup sheet open.
namespace AppStoreConnectSite {

inline const QString host = QStringLiteral("appstoreconnect.apple.com");

// "https://" + host + path; `path` begins with "/".
[[nodiscard]] inline QUrl page(const QString &path)
{
    return QUrl(QStringLiteral("https://") + host + path);
}

} // namespace AppStoreConnectSite
