/*
 * Decides what the panel under an opened listing row shows, working from the row, the listing
 * model and the project. panel() is the central choice: the pending-row texts, the in-app target
 * and the privacy address are empty unless it gives pendingLink. Those links also depend on
 * connected(), which proves that listing, project and app id are there before they are used.
 * Changes in the finding or the store come back as stateChanged, the one signal behind all the
 * properties.
 */
#include "listing/FieldEditorModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"

#include <QDateTime>

FieldEditorModel::FieldEditorModel(QObject *parent)
    : QObject(parent)
{
}

void FieldEditorModel::setListing(ListingModel *listing)
{
    if (m_listing == listing)
        return;
    if (m_listing)
        disconnect(m_listing, nullptr, this, nullptr);
    m_listing = listing;
    // fixingChanged refreshes the finding shown on the row; revisionChanged refreshes what is
    // computed from the project, such as lock, connection and links.
    if (m_listing) {
        connect(m_listing, &ListingModel::fixingChanged, this, &FieldEditorModel::stateChanged);
        connect(&m_listing->store(), &ProjectStore::revisionChanged, this, &FieldEditorModel::stateChanged);
    }
    Q_EMIT stateChanged();
}

void FieldEditorModel::setRow(const ListingRow &row)
{
    if (m_row == row)
        return;
    m_row = row;
    Q_EMIT stateChanged();
}

// Without a listing or project there is no lock reason, so panel() then picks the plain editor for
// text, url and category rows.
std::optional<QString> FieldEditorModel::rowLockReason() const
{
    if (!m_listing || !m_listing->project())
        return std::nullopt;
    const ProjectRecord &project = *m_listing->project();
    // Only text and url rows are asked for a field key; the category row is looked up by its
    // family instead.
    switch (m_row.kind.kindCase()) {
    case ListingRow::Kind::Case::text:
    case ListingRow::Kind::Case::url:
        return VersionLocks::lockReason(project, m_row.kind.fieldKey());
    case ListingRow::Kind::Case::category:
        // The category sits in the app info, worded like the name.
        return VersionLocks::lockReason(VersionLocks::facts(project), VersionLocks::FieldFamily::appInfo);
    case ListingRow::Kind::Case::pending:
        return std::nullopt;
    }
    return std::nullopt;
}

FieldEditorModel::Panel FieldEditorModel::panel() const
{
    switch (m_row.kind.kindCase()) {
    case ListingRow::Kind::Case::text:
    case ListingRow::Kind::Case::url:
        // A lock takes the place of the editor, and lockText() gives the sentence to show.
        return rowLockReason() ? Panel::locked : Panel::text;
    case ListingRow::Kind::Case::category:
        return rowLockReason() ? Panel::locked : Panel::category;
    case ListingRow::Kind::Case::pending:
        // The review row gets its own panel only once the project has an App Store Connect version
        // id; until then it is an ordinary pending link.
        if (m_row.kind.item() == QLatin1String("review") && m_listing && m_listing->project()
            && m_listing->project()->ascVersionID())
            return Panel::reviewInfo;
        return Panel::pendingLink;
    }
    return Panel::pendingLink;
}

// These strings are the values of the panel property, so renaming one also means changing whatever
// compares against it.
QString FieldEditorModel::panelName() const
{
    switch (panel()) {
    case Panel::text: return QStringLiteral("text");
    case Panel::category: return QStringLiteral("category");
    case Panel::reviewInfo: return QStringLiteral("reviewInfo");
    case Panel::locked: return QStringLiteral("locked");
    case Panel::pendingLink: return QStringLiteral("pendingLink");
    }
    return {};
}

QString FieldEditorModel::fieldKeyName() const
{
    const auto c = m_row.kind.kindCase();
    // Empty for category and pending rows, which are not edited through a single text field here.
    return c == ListingRow::Kind::Case::text || c == ListingRow::Kind::Case::url ? rawValue(m_row.kind.fieldKey()) : QString();
}

QString FieldEditorModel::lockText() const
{
    return rowLockReason().value_or(QString());
}

bool FieldEditorModel::showsFixing() const
{
    // The finding belongs to one row, so its id is compared; other rows show nothing. A true
    // result also means listing and finding exist, which fixingTitle() and fixingDetail() rely on.
    return m_listing && m_listing->fixing() && m_listing->fixing()->rowID == m_row.id;
}

QString FieldEditorModel::fixingTitle() const
{
    return showsFixing() ? m_listing->fixing()->finding.title : QString();
}

QString FieldEditorModel::fixingDetail() const
{
    return showsFixing() ? m_listing->fixing()->finding.detail : QString();
}

bool FieldEditorModel::connected() const
{
    return m_listing && m_listing->project() && m_listing->project()->ascAppID() && m_listing->writerClient();
}

QString FieldEditorModel::pendingText() const
{
    if (panel() != Panel::pendingLink)
        return {};
    // Comes before the texts per item, because without a connection none of those instructions can
    // be followed yet.
    if (!connected())
        return QStringLiteral("Connect App Store Connect and import the app to edit this. Until then it counts as missing, because Apple needs it to submit.");
    const QString &id = m_row.kind.item();
    if (id == QLatin1String("age"))
        return QStringLiteral("Answer the questions in Availability & rating and save. They go to App Store Connect with your other changes from Preview & apply.");
    if (id == QLatin1String("price"))
        return QStringLiteral("Set the price and countries in Availability & rating.");
    if (id == QLatin1String("exportCompliance") || id == QLatin1String("contentRights"))
        return QStringLiteral("Answer this in Availability & rating.");
    if (id == QLatin1String("build"))
        return QStringLiteral("Pick the build for this version in Updates.");
    if (id == QLatin1String("appPrivacy"))
        return QStringLiteral("Apple only lets you edit the App Privacy label on its website. Velmo drafts the answers from your code in Xcode project.");
    // Reached by items not named above, for which pendingTarget() gives no screen either.
    return QStringLiteral("Edit this in App Store Connect.");
}

// Screens inside the application only. The App Privacy row has none and is served by
// privacyAddress() instead. The ids here go with the texts in pendingText(), so the screen a text
// names is the one the button opens.
std::optional<Screen> FieldEditorModel::pendingTarget() const
{
    if (panel() != Panel::pendingLink || !connected())
        return std::nullopt;
    const QString &id = m_row.kind.item();
    if (id == QLatin1String("age") || id == QLatin1String("price") || id == QLatin1String("exportCompliance")
        || id == QLatin1String("contentRights"))
        return Screen::distribution;
    if (id == QLatin1String("build"))
        return Screen::updates;
    return std::nullopt;
}

QString FieldEditorModel::pendingPillTitle() const
{
    const std::optional<Screen> target = pendingTarget();
    if (!target)
        return {};
    // Age is a set of questions, hence "Answer it in "; the other targets read "Open ", then the
    // section title and an arrow.
    const QString prefix = m_row.kind.item() == QLatin1String("age") ? QStringLiteral("Answer it in ") : QStringLiteral("Open ");
    return prefix + Sections::title(*target) + QStringLiteral(" →");
}

QUrl FieldEditorModel::privacyAddress() const
{
    if (panel() != Panel::pendingLink || m_row.kind.item() != QLatin1String("appPrivacy") || !connected())
        return {};
    // connected() above has already shown that listing, project and app id are present, so the
    // dereference holds.
    const QString appID = *m_listing->project()->ascAppID();
    // An empty id would leave a gap in the path. The ids "." and ".." are refused below because
    // they are path steps: "/apps/../distribution/privacy" resolves to "/distribution/privacy",
    // outside the apps.
    if (appID.isEmpty())
        return {};
    // The id must stay one path segment, or the address would lead elsewhere on the site.
    if (appID.contains(QLatin1Char('/')) || appID.contains(QLatin1Char('?')) || appID.contains(QLatin1Char('#'))
        || appID == QLatin1String(".") || appID == QLatin1String(".."))
        return {};
    // Strict parsing rejects a malformed address instead of correcting it, and the result is then
    // an empty address like in the other cases.
    const QUrl url(QLatin1String(webOrigin) + QStringLiteral("/apps/") + appID + QStringLiteral("/distribution/privacy"),
                   QUrl::StrictMode);
    if (!url.isValid())
        return {};
    return url;
}

bool FieldEditorModel::privacyConfirmed() const
{
    // Only the presence of a stored time counts, not its value.
    return m_listing && m_listing->project() && m_listing->project()->privacyLabelConfirmedAt();
}

void FieldEditorModel::dismissFixing()
{
    if (m_listing)
        m_listing->setFixing(std::nullopt);
}

void FieldEditorModel::openPendingTarget()
{
    // A target exists only when connected() was true, so m_listing needs no check of its own. The
    // row id is passed along with the screen.
    if (const std::optional<Screen> target = pendingTarget())
        m_listing->goFocused(*target, m_row.id);
}

void FieldEditorModel::createVersion()
{
    if (m_listing)
        m_listing->onCreateVersion();
}

void FieldEditorModel::markPrivacyPublished()
{
    if (!m_listing || !m_listing->project())
        return;
    const AppModel *app = m_listing->appModel();
    // Uses the application's clock when there is one, so that the stored time follows it, and
    // otherwise the system time in UTC.
    const QDateTime now = app && app->clock() ? app->clock()->now() : QDateTime::currentDateTimeUtc();
    m_listing->project()->setPrivacyLabelConfirmedAt(now);
    // The time is set directly on the record, not through the store's edit(), so it is saved
    // explicitly here.
    m_listing->store().save();
}

void FieldEditorModel::undoPrivacyPublished()
{
    if (!m_listing || !m_listing->project())
        return;
    // Clearing the time is the whole undo, since privacyConfirmed() looks at nothing else on the
    // project.
    m_listing->project()->setPrivacyLabelConfirmedAt(std::nullopt);
    m_listing->store().save();
}
