#include "components/PrivacyPromiseModel.h"

namespace {

QList<PrivacyItem> promiseRows()
{
    return {
        {.icon = QStringLiteral("lock"),
         .title = QStringLiteral("Stays on this computer"),
         .detail = QStringLiteral("Your App Store Connect key (in the keychain), listings, drafts, screenshots, audits "
                                  "and history. Your Xcode project is read here and never uploaded. Screenshots "
                                  "and media are encrypted."),
         .tone = QStringLiteral("success")},
        {.icon = QStringLiteral("sparkles"),
         .title = QStringLiteral("Sent only when you run an AI action"),
         .detail = QStringLiteral("Just the text and images that action needs, sent to Nobi for that one request. Our "
                                  "AI provider never trains on it and deletes it within 30 days."),
         .tone = QStringLiteral("accent")},
        {.icon = QStringLiteral("arrowUpRight"),
         .title = QStringLiteral("Goes to Apple only when you click Apply"),
         .detail = QStringLiteral("The changes you approved, sent straight from this computer to App Store Connect "
                                  "with your key. They never pass through our servers."),
         .tone = QStringLiteral("fg")},
        {.icon = QStringLiteral("person"),
         .title = QStringLiteral("Your Velmo account"),
         .detail = QStringLiteral("It holds your e-mail address once you sign in, the names of your computers and "
                                  "which onboarding steps you reached. Nothing about your apps."),
         .tone = QStringLiteral("mute")},
    };
}

QList<PrivacyItem> keptThings()
{
    return {
        {.icon = QStringLiteral("key"), .title = QStringLiteral(".p8 key"), .detail = {}, .tone = {}},
        {.icon = QStringLiteral("doc"), .title = QStringLiteral("Listings"), .detail = {}, .tone = {}},
        {.icon = QStringLiteral("photo"), .title = QStringLiteral("Screenshots"), .detail = {}, .tone = {}},
        {.icon = QStringLiteral("history"), .title = QStringLiteral("History"), .detail = {}, .tone = {}},
        {.icon = QStringLiteral("hammer"), .title = QStringLiteral("Xcode project"), .detail = {}, .tone = {}},
    };
}

QList<PrivacyItem> connections()
{
    return {
        {.icon = {},
         .title = QStringLiteral("only when you ask"),
         .detail = {}, .tone = QStringLiteral("dashed")},
        {.icon = {},
         .title = QStringLiteral("only when you click Apply"),
         .detail = {}, .tone = QStringLiteral("solid")},
    };
}

QList<PrivacyItem> destinations()
{
    return {
        {.icon = QStringLiteral("sparkles"),
         .title = QStringLiteral("Nobi AI"),
         .detail = QStringLiteral("one request at a time"),
         .tone = QStringLiteral("accent")},
        {.icon = QStringLiteral("appCheck"),
         .title = QStringLiteral("App Store Connect"),
         .detail = QStringLiteral("with your own key"),
         .tone = QStringLiteral("accent")},
    };
}

} // namespace

PrivacyPromiseModel::PrivacyPromiseModel(QObject *parent)
    : QObject(parent)
    , m_rows(promiseRows())
    , m_chips(keptThings())
    , m_edges(connections())
    , m_nodes(destinations())
{
}

void PrivacyPromiseModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
}
