#include "components/OnlyInAppStoreConnectModel.h"

namespace {

// The website, not the API host.
const QString websiteRoot = QStringLiteral("https://appstoreconnect.apple.com");

QUrl websitePage(const QString &path)
{
    const QUrl url(websiteRoot + path, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

} // namespace

OnlyInAppStoreConnectModel::OnlyInAppStoreConnectModel(QObject *parent) : QObject(parent) {}

void OnlyInAppStoreConnectModel::setAppID(const QString &appID)
{
    if (m_appID == appID)
        return;
    m_appID = appID;
    Q_EMIT appIDChanged();
}

QList<WebsiteTask> OnlyInAppStoreConnectModel::rows(const std::optional<QString> &appID)
{
    return {
        {.title = QStringLiteral("App Privacy (“nutrition label”)"),
         .detail = QStringLiteral("App Store Connect → your app → App Privacy → Edit. Velmo drafts the answers from "
                                  "your code in Xcode project → App Privacy draft."),
         .url = websitePage(appID ? QStringLiteral("/apps/") + *appID + QStringLiteral("/distribution/privacy")
                                  : QStringLiteral("/apps"))},
        {.title = QStringLiteral("Agreements, tax and banking"),
         .detail = QStringLiteral("App Store Connect → Business. The Paid Apps agreement must be active before "
                                  "anything paid (apps, in-app purchases, subscriptions) can sell."),
         .url = websitePage(QStringLiteral("/business"))},
        {.title = QStringLiteral("Creating a new app"),
         .detail = QStringLiteral("App Store Connect → Apps → + → New App (name, bundle ID, SKU, primary language). "
                                  "Then import it into Velmo."),
         .url = websitePage(QStringLiteral("/apps"))},
    };
}

QList<WebsiteTask> OnlyInAppStoreConnectModel::rows() const
{
    // QML has no absent text: an empty id stands for none.
    return rows(m_appID.isEmpty() ? std::nullopt : std::optional(m_appID));
}

QString OnlyInAppStoreConnectModel::title()
{
    return QStringLiteral("Only in App Store Connect");
}

QString OnlyInAppStoreConnectModel::intro()
{
    return QStringLiteral("Apple doesn't allow these through its API, so Velmo can't do them for you. Here's where "
                          "to go.");
}

QString OnlyInAppStoreConnectModel::linkTitle()
{
    return QStringLiteral("Open ↗");
}
