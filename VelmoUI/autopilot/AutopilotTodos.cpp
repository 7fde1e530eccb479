/*
 * Derives the remaining manual work of a launch from the open project's imported submission, code
 * scan, version state and audit blockers. The build, privacy, blockers and submit rows are always
 * present once a project is open, while the agreement and demo rows depend on the settings and the
 * scan. Rows appear in the order they are appended. Rows that point to App Store Connect take
 * their address from websitePage, whose empty result makes the row's hasLink false.
 */
#include "autopilot/AutopilotTodos.h"

#include "CodeLink.h"
#include "ImportedSubmission.h"
#include "ProjectRecord.h"
#include "VersionLocks.h"
#include "app/AppModel.h"
#include "audit/Scorecard.h"
#include "connect/AppStoreConnectSite.h"
#include "text/Phrase.h"

namespace Autopilot {

// The path is joined straight to the host, so it must begin with a slash. Strict parsing rejects a
// malformed address instead of repairing it: a path with a raw space gives an empty QUrl.
QUrl websitePage(const QString &path)
{
    const QUrl url(QStringLiteral("https://") + AppStoreConnectSite::host + path, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QList<Todo> todos(AppModel &app, const AutopilotSettings &settings)
{
    ProjectRecord *project = app.project();
    // The project is dereferenced below, so this test has to come first.
    if (!app.listing() || !app.store() || !project)
        return {};
    const std::optional<ImportedListing::Submission> submission = importedSubmission(*project);
    const std::optional<CodeScan> scan = codeScan(*project);
    const QString version = VersionLocks::workingVersion(*project);
    const QString appID = project->ascAppID().value_or(QString());
    const QList<Finding> blockers = app.scorecard(project).blockers();
    const qsizetype n = blockers.size();

    QList<Todo> list;
    // A missing submission and a submission without a build number both end as nullopt, so either
    // one leaves the row open with the upload wording.
    const std::optional<QString> buildNumber = submission ? submission->buildNumber : std::nullopt;
    list.append(Todo{.id = QStringLiteral("build"),
                 .title = buildNumber ? QStringLiteral("Build ") + *buildNumber + QStringLiteral(" attached")
                                      : QStringLiteral("Upload a ") + version + QStringLiteral(" build and attach it"),
                 .detail = QStringLiteral("Archive in Xcode with Version ") + version +
                           QStringLiteral(", then pick it in Updates → Builds."),
                 .done = buildNumber.has_value(),
                 .actionLabel = QStringLiteral("Open Updates"),
                 .screen = Sections::Screen::updates});
    // The done flag keeps its default of false, so this row does not tick itself off. Without a
    // code scan the action label is empty and the row offers only its link.
    list.append(Todo{.id = QStringLiteral("privacy"),
                 .title = QStringLiteral("Answer App Privacy in App Store Connect"),
                 .detail = QStringLiteral("Apple's API can't do this. ") +
                           (scan ? QStringLiteral("Use the draft in Xcode project → App Privacy draft.")
                                 : QStringLiteral("Link your Xcode project for a draft.")),
                 .actionLabel = scan ? QStringLiteral("See draft") : QString(),
                 .screen = Sections::Screen::code,
                 .link = websitePage(QStringLiteral("/apps/") + appID + QStringLiteral("/distribution/privacy"))});
    // The test is for the exact text "free"; any other value, an empty one included, adds the row.
    if (settings.monetization != QLatin1String("free")) {
        list.append(Todo{.id = QStringLiteral("agreement"),
                     .title = QStringLiteral("Paid Apps agreement, tax and banking"),
                     .detail = QStringLiteral("Required before anything paid can sell. Only in App Store Connect."),
                     .link = websitePage(QStringLiteral("/business"))});
    }
    // Needs a scan with at least one sign-in hint. A missing submission or an unset demo flag
    // counts as not required, so the row still shows; once the flag is true the row disappears
    // rather than being ticked.
    if (scan && !scan->signInHints.isEmpty() && !(submission && submission->demoAccountRequired.value_or(false))) {
        list.append(Todo{.id = QStringLiteral("demo"),
                     .title = QStringLiteral("Add a demo account for App Review"),
                     .detail = QStringLiteral("Your app has sign-in. Reviewers need a working login."),
                     .actionLabel = QStringLiteral("Edit review info"),
                     .screen = Sections::Screen::listing,
                     .listingFocus = QStringLiteral("review")});
    }
    // The count taken above drives the title, detail, tick and button together. The first blocker
    // is read only when n is above 0, because first() must not be called on an empty list.
    list.append(Todo{.id = QStringLiteral("blockers"),
                 .title = n > 0 ? QStringLiteral("Fix ") + Phrase::counted(n, u"blocking finding")
                                : QStringLiteral("Nothing blocking in the audit"),
                 .detail = n > 0 ? blockers.first().title : QStringLiteral("Rule checks all pass."),
                 .done = n == 0,
                 .actionLabel = n > 0 ? QStringLiteral("Open Audit") : QString(),
                 .screen = Sections::Screen::audit});
    // A project without a version state reads as an empty string, which matches neither state
    // below and leaves the row open.
    const QString state = project->ascVersionState().value_or(QString());
    list.append(Todo{.id = QStringLiteral("submit"),
                 .title = QStringLiteral("Submit for review"),
                 .detail = QStringLiteral("When the items above are done. Velmo never submits on its own."),
                 .done = state == QLatin1String("WAITING_FOR_REVIEW") || state == QLatin1String("IN_REVIEW"),
                 .actionLabel = QStringLiteral("Go to Submit"),
                 .screen = Sections::Screen::updates});
    return list;
}

} // namespace Autopilot
