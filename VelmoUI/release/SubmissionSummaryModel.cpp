#include "release/SubmissionSummaryModel.h"

#include "app/AppModel.h"
#include "release/ReleaseRules.h"

#include "CodeLink.h"
#include "ImportedSubmission.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "SubmissionSummary.h"
#include "VersionLocks.h"

namespace {

bool isSet(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

SubmissionSummaryModel::SubmissionSummaryModel(QObject *parent) : QObject(parent) {}

SubmissionSummaryModel::SubmissionSummaryModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void SubmissionSummaryModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_app = app;
    if (m_app) {
        m_links << connect(m_app, &AppModel::projectChanged, this, &SubmissionSummaryModel::changed);
        m_links << connect(m_app, &AppModel::projectDataChanged, this, &SubmissionSummaryModel::changed);
        if (m_app->store())
            m_links << connect(m_app->store(), &ProjectStore::revisionChanged, this, &SubmissionSummaryModel::changed);
    }
    Q_EMIT appChanged();
    Q_EMIT changed();
}

ProjectRecord *SubmissionSummaryModel::project() const
{
    if (!m_app || !m_app->store() || !m_app->listing())
        return nullptr;
    return m_app->project();
}

bool SubmissionSummaryModel::isShown() const
{
    return project() != nullptr;
}

bool SubmissionSummaryModel::firstSubmission() const
{
    const ProjectRecord *open = project();
    const std::optional<ImportedListing::Submission> submission = open ? importedSubmission(*open) : std::nullopt;
    return !submission || !submission->everReleased;
}

int SubmissionSummaryModel::localScreenshots() const
{
    ProjectRecord *open = project();
    if (!open)
        return 0;
    int count = 0;
    for (const ScreenshotRecord *shot : open->screenshots()) {
        if (shot->isLocalOnly())
            ++count;
    }
    return count;
}

QString SubmissionSummaryModel::liveLabel() const
{
    ProjectRecord *open = project();
    const SnapshotRecord *newest = nullptr;
    if (open) {
        for (const SnapshotRecord *snapshot : open->snapshots()) {
            if (snapshot->kind() == QLatin1String("live") && (!newest || snapshot->date() > newest->date()))
                newest = snapshot;
        }
    }
    QString label = newest ? newest->label() : QString();
    label.remove(QStringLiteral("Live "));
    label = label.section(QLatin1Char(','), 0, 0);
    return label.isEmpty() ? QStringLiteral("the live version") : label;
}

QString SubmissionSummaryModel::title() const
{
    const ProjectRecord *open = project();
    if (!open)
        return {};
    const QString working = VersionLocks::workingVersion(*open);
    if (firstSubmission())
        return QStringLiteral("First submission · ") + open->name() + QLatin1Char(' ') + working;
    return QStringLiteral("Version ") + working
           + (VersionLocks::hasUnpushedVersion(*open) ? QStringLiteral(" (on this computer)") : QString())
           + QStringLiteral(" · what goes to App Review");
}

QString SubmissionSummaryModel::subtitle() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    if (firstSubmission())
        return QStringLiteral("Everything below is what customers will see at launch.");
    if (submissionChanges(open).comparedWithLive)
        return QStringLiteral("Compared with ") + liveLabel() + QStringLiteral(", which customers see today.");
    return QStringLiteral("Created outside Velmo, so I compare with App Store Connect instead.");
}

QString SubmissionSummaryModel::xcodeHint() const
{
    ProjectRecord *open = project();
    const std::optional<CodeScan> scan = open ? codeScan(*open) : std::nullopt;
    if (!scan || !scan->marketingVersion)
        return {};
    const QString working = VersionLocks::workingVersion(*open);
    const QString build = scan->buildNumber.value_or(QStringLiteral("?"));
    if (*scan->marketingVersion == working)
        return QStringLiteral("Your Xcode project is already at ") + working + QStringLiteral(" (") + build
               + QStringLiteral("): archive and upload it.");
    return QStringLiteral("Your Xcode project is at ") + *scan->marketingVersion + QStringLiteral(" (") + build
           + QStringLiteral("). Set Version to ") + working + QStringLiteral(" and bump the build number, then archive.");
}

QList<ChecklistRow> SubmissionSummaryModel::checks() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    using Action = ChecklistRow::Action;
    const std::optional<ImportedListing::Submission> submission = importedSubmission(*open);
    const QString working = VersionLocks::workingVersion(*open);
    const bool onlyHere = VersionLocks::hasUnpushedVersion(*open);
    QList<ChecklistRow> rows;

    if (onlyHere)
        rows.append({false, QStringLiteral("Version ") + working + QStringLiteral(" is only on this computer"),
                     QStringLiteral("Push it to App Store Connect to apply your changes and attach a build."),
                     QStringLiteral("Push ") + working + QStringLiteral("… →"), Action::push});

    const bool built = submission && submission->buildNumber && !onlyHere;
    if (built) {
        rows.append({true, QStringLiteral("Build ") + submission->buildVersion.value_or(working) + QStringLiteral(" (")
                               + *submission->buildNumber + QStringLiteral(") attached"),
                     {}, {}, Action::none});
    } else {
        const QString hint = xcodeHint();
        rows.append({false, QStringLiteral("Needs a ") + working + QStringLiteral(" build"),
                     (hint.isEmpty() ? QString() : hint + QLatin1Char(' '))
                         + QStringLiteral("Upload it from Xcode (Archive → Distribute) or Transporter; Velmo finds it "
                                          "once Apple has processed it."),
                     {}, Action::none});
    }

    int unapplied = 0;
    for (const SubmissionChange &change : submissionChanges(open).rows) {
        if (!change.applied)
            ++unapplied;
    }
    const int shots = localScreenshots();
    if (unapplied == 0 && shots == 0) {
        rows.append({true, QStringLiteral("Listing is in App Store Connect"), {}, {}, Action::none});
    } else {
        QStringList parts;
        if (unapplied > 0)
            parts << QString::number(unapplied) + QStringLiteral(" listing change") + ReleaseRules::plural(unapplied);
        if (shots > 0)
            parts << QString::number(shots) + QStringLiteral(" screenshot") + ReleaseRules::plural(shots);
        rows.append({false, parts.join(QStringLiteral(" and ")) + QStringLiteral(" not applied yet"),
                     QStringLiteral("Drafts stay on this computer until you apply them."),
                     QStringLiteral("Review & apply →"), Action::preview});
    }

    const QList<Finding> blockers = m_app->scorecard(open).blockers();
    if (blockers.isEmpty())
        rows.append({true, QStringLiteral("Nothing blocking in the audit"), {}, {}, Action::none});
    else
        rows.append({false,
                     QString::number(blockers.size()) + QStringLiteral(" blocking finding")
                         + ReleaseRules::plural(blockers.size()),
                     blockers.first().title, QStringLiteral("Open Audit →"), Action::audit});

    if (!firstSubmission()) {
        const bool written = !m_app->store()->value(open, ListingFieldKey::whatsNew, open->primaryLocale()).isEmpty();
        if (written)
            rows.append({true, QStringLiteral("What's New written"), {}, {}, Action::none});
        else
            rows.append({false, QStringLiteral("What's New is empty"), QStringLiteral("Required for every update."),
                         QStringLiteral("Write it →"), Action::whatsNew});
    }

    const bool contact = submission && isSet(submission->reviewContactEmail) && isSet(submission->reviewContactPhone);
    const bool demo = !(submission && submission->demoAccountRequired == true && !isSet(submission->demoAccountName));
    if (contact && demo)
        rows.append({true, QStringLiteral("App Review contact and sign-in set"), {}, {}, Action::none});
    else
        rows.append({false, contact ? QStringLiteral("Demo account missing") : QStringLiteral("App Review contact missing"),
                     QStringLiteral("Apple calls or signs in with these."), QStringLiteral("Edit review info →"),
                     Action::reviewInfo});

    if (submission && submission->ageRatingAnswered && submission->ageRatingQuestions) {
        const qint64 answered = *submission->ageRatingAnswered;
        const qint64 questions = *submission->ageRatingQuestions;
        if (answered >= questions)
            rows.append({true, QStringLiteral("Age rating answered"), {}, {}, Action::none});
        else
            rows.append({false,
                         QStringLiteral("Age rating: ") + QString::number(answered) + QLatin1Char('/')
                             + QString::number(questions) + QStringLiteral(" answered"),
                         QStringLiteral("Set in App Store Connect → App Information."), {}, Action::none});
    }
    if (submission) {
        if (submission->contentRights)
            rows.append({true, QStringLiteral("Content rights declared"), {}, {}, Action::none});
        else
            rows.append({false, QStringLiteral("Content rights not declared"),
                         QStringLiteral("Third-party content question."), {}, Action::none});
        if (submission->basePrice) {
            const QString price = *submission->basePrice == QLatin1String("0.0")
                                      ? QStringLiteral("Free")
                                      : *submission->basePrice + QLatin1Char(' ')
                                            + submission->baseCurrency.value_or(QString());
            rows.append({true, QStringLiteral("Price: ") + price, {}, {}, Action::none});
        } else {
            rows.append({false, QStringLiteral("No price set"), QStringLiteral("Pricing and availability."), {},
                         Action::none});
        }
    }
    return rows;
}

QString SubmissionSummaryModel::readiness() const
{
    const QList<ChecklistRow> rows = checks();
    const auto ok = std::count_if(rows.begin(), rows.end(), [](const ChecklistRow &row) { return row.ok; });
    if (ok == rows.size())
        return QStringLiteral("Ready to submit ✓");
    return QString::number(ok) + QStringLiteral(" of ") + QString::number(rows.size()) + QStringLiteral(" ready");
}

bool SubmissionSummaryModel::pickerShown() const
{
    const ProjectRecord *open = project();
    if (!open || !open->ascVersionEditable())
        return false;
    const std::optional<ImportedListing::Submission> submission = importedSubmission(*open);
    return !submission || !submission->buildNumber;
}

QString SubmissionSummaryModel::pickerVersion() const
{
    const ProjectRecord *open = project();
    return open ? open->version() : QString();
}

QString SubmissionSummaryModel::changesHeading() const
{
    return firstSubmission() ? QStringLiteral("Listing") : QStringLiteral("What changes for customers");
}

QString SubmissionSummaryModel::emptyNote() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    const SubmissionSummary summary = submissionChanges(open);
    if (!summary.rows.isEmpty())
        return {};
    if (summary.comparedWithLive)
        return QStringLiteral("No listing changes yet. This version ships the same page as today.");
    const qsizetype waiting = pendingChanges(open).size();
    return QString::number(waiting) + QStringLiteral(" change") + ReleaseRules::plural(waiting)
           + QStringLiteral(" not in App Store Connect yet (see Preview & apply).");
}

QList<SubmissionChangeRow> SubmissionSummaryModel::changes() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    const bool first = firstSubmission();
    const bool linked = open->ascAppID().has_value();
    QList<SubmissionChangeRow> rows;
    for (const SubmissionChange &change : submissionChanges(open).rows) {
        // The change names its field by its catalogue label already.
        const QString &label = change.field;
        SubmissionChangeRow row{
            .name = change.locale ? *change.locale + QStringLiteral(" · ") + label : label,
            .badge = !linked        ? QStringLiteral("On this computer")
                     : change.applied ? QStringLiteral("In App Store Connect")
                                      : QStringLiteral("Draft · not applied"),
            .badgeRole = !linked ? QStringLiteral("mute") : change.applied ? QStringLiteral("successText")
                                                                           : QStringLiteral("warningText"),
            .live = first ? QString() : change.live,
            .submitting = change.submitting.isEmpty() ? QStringLiteral("(removed)") : change.submitting,
            .firstSubmission = first,
        };
        rows.append(row);
    }
    return rows;
}

QString SubmissionSummaryModel::screenshotNote() const
{
    const int shots = localScreenshots();
    if (shots < 1)
        return {};
    return QStringLiteral("+ ") + QString::number(shots) + QStringLiteral(" new screenshot") + ReleaseRules::plural(shots)
           + QStringLiteral(" still to upload");
}

void SubmissionSummaryModel::runAction(int row)
{
    const QList<ChecklistRow> rows = checks();
    if (!m_app || row < 0 || row >= rows.size())
        return;
    using Action = ChecklistRow::Action;
    switch (rows.at(row).action) {
    case Action::none:
        return;
    case Action::push:
        if (!m_app->focusVersion())
            m_app->setFocusVersion(true);
        m_app->navigate(Screen::updates);
        return;
    case Action::preview:
        m_app->navigate(Screen::preview);
        return;
    case Action::audit:
        m_app->navigate(Screen::audit);
        return;
    case Action::whatsNew:
        m_app->setListingFocus(QStringLiteral("whatsNew"));
        m_app->navigate(Screen::listing);
        return;
    case Action::reviewInfo:
        m_app->setListingFocus(QStringLiteral("review"));
        m_app->navigate(Screen::listing);
        return;
    }
}
