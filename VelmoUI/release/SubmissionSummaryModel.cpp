/*
 * Works out a checklist and a list of listing changes for the project's next submission, then
 * serves the result to a QML card. A change in the app model leads to follow, which fetches the
 * state through a cache and emits changed only if it differs from the last announced one. On the
 * way build gathers the project's facts once and derives the titles, rows and notes from them, so
 * the texts and the checklist agree. The getters hand out single fields of that state, and
 * runAction turns a clicked checklist row into navigation.
 */
#include "release/SubmissionSummaryModel.h"

#include "app/AppModel.h"
#include "release/ReleaseRules.h"

#include "CodeLink.h"
#include "ImportedSubmission.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "SubmissionSummary.h"
#include "VersionLocks.h"
#include "text/Phrase.h"

namespace {

// An optional that holds an empty string counts as not set, the same as one that holds nothing.
bool isSet(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

SubmissionSummaryModel::SubmissionSummaryModel(QObject *parent) : QObject(parent) {}

// Goes through setApp so the links to the app's signals are made in one place only.
SubmissionSummaryModel::SubmissionSummaryModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

// What one working-out of the card reads from the project, each once.
struct SubmissionSummaryModel::Facts {
    ProjectRecord *open = nullptr;
    std::optional<ImportedListing::Submission> submission;
    SubmissionSummary summary;
    QString working;
    bool onlyHere = false;
    // True when there is no imported submission or it was never released. It switches the wording
    // to a launch and drops the What's New row, which only updates need.
    bool first = true;
    int localShots = 0;
};

// Moves the model to another app, or to none with null. Setting the same app again returns early,
// so links are not made twice and no signal is sent.
void SubmissionSummaryModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // The old app's links must go first, or its signals would go on calling follow for a project
    // that is no longer shown. as_const keeps the loop from detaching the list.
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_app = app;
    if (m_app) {
        m_links << connect(m_app, &AppModel::projectChanged, this, &SubmissionSummaryModel::follow);
        m_links << connect(m_app, &AppModel::listingChanged, this, &SubmissionSummaryModel::follow);
        // Sent after every save of the store too.
        m_links << connect(m_app, &AppModel::projectDataChanged, this, &SubmissionSummaryModel::follow);
    }
    // The reset comes before state() is read, so the new app cannot be answered with a result
    // worked out for the previous one.
    m_state.reset();
    // Takes the new state as the baseline for follow. As changed is sent below in any case, the
    // next unrelated save then finds nothing new and stays silent.
    if (m_shown.follows())
        m_announced = state();
    Q_EMIT appChanged();
    Q_EMIT changed();
}

// The first callback reports the flag itself, the second runs follow to pick up what changed while
// the card was inactive.
void SubmissionSummaryModel::setActive(bool active)
{
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { follow(); });
}

void SubmissionSummaryModel::follow()
{
    if (!m_shown.follows())
        return;
    const State &now = state();
    if (now == m_announced)
        return;
    // Keeps a copy, because now is only a reference. It is stored before the signal, so a follow
    // set off by a listener compares with the new state.
    m_announced = now;
    Q_EMIT changed();
}

// Null unless the app, its store and its listing are all there. A non-null result therefore lets
// the callers use m_app and its store without checking again, as checks does.
ProjectRecord *SubmissionSummaryModel::project() const
{
    if (!m_app || !m_app->store() || !m_app->listing())
        return nullptr;
    return m_app->project();
}

// The one way to the card's contents for all getters. The key is the store and the project, both
// null when nothing is open, and build is passed as a callable so the cache decides when to run
// it.
const SubmissionSummaryModel::State &SubmissionSummaryModel::state() const
{
    ProjectRecord *open = project();
    return m_state.value(open ? m_app->store() : nullptr, open, [this] { return build(); });
}

bool SubmissionSummaryModel::isShown() const
{
    return state().shown;
}

// Picks the live snapshot with the latest date; of two with the same date the earlier in the list
// stays. The version is cut out of its label: "Live 2.1, 3 May" loses "Live " and everything from
// the comma on, leaving "2.1".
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
    return state().title;
}

QString SubmissionSummaryModel::subtitle() const
{
    return state().subtitle;
}

QString SubmissionSummaryModel::readiness() const
{
    return state().readiness;
}

QList<ChecklistRow> SubmissionSummaryModel::checks() const
{
    return state().checks;
}

bool SubmissionSummaryModel::pickerShown() const
{
    return state().pickerShown;
}

QString SubmissionSummaryModel::pickerVersion() const
{
    return state().pickerVersion;
}

QString SubmissionSummaryModel::changesHeading() const
{
    return state().changesHeading;
}

QString SubmissionSummaryModel::emptyNote() const
{
    return state().emptyNote;
}

QList<SubmissionChangeRow> SubmissionSummaryModel::changes() const
{
    return state().changes;
}

QString SubmissionSummaryModel::screenshotNote() const
{
    return state().screenshotNote;
}

// Works out the whole state in one pass. The facts are filled in first because the texts, the
// checklist and the change rows below all read them.
SubmissionSummaryModel::State SubmissionSummaryModel::build() const
{
    Facts facts;
    facts.open = project();
    ProjectRecord *open = facts.open;
    // With no project shown stays false; the two texts are the ones an empty checklist and a first
    // submission would give.
    if (!open) {
        State none;
        none.readiness = QStringLiteral("Ready to submit ✓");
        none.changesHeading = QStringLiteral("Listing");
        return none;
    }
    facts.submission = importedSubmission(*open);
    facts.summary = submissionChanges(open);
    facts.working = VersionLocks::workingVersion(*open);
    facts.onlyHere = VersionLocks::hasUnpushedVersion(*open);
    facts.first = !facts.submission || !facts.submission->everReleased;
    // Counts the screenshots that exist only locally. The number feeds both the listing row of the
    // checklist and the note at the end.
    for (const ScreenshotRecord *shot : open->screenshots()) {
        if (shot->isLocalOnly())
            ++facts.localShots;
    }

    State state;
    state.shown = true;
    state.title = facts.first ? QStringLiteral("First submission · ") + open->name() + QLatin1Char(' ') + facts.working
                              : QStringLiteral("Version ") + facts.working
                                    + (facts.onlyHere ? QStringLiteral(" (on this computer)") : QString())
                                    + QStringLiteral(" · what goes to App Review");
    // The order matters: a first submission has no live page to compare with, so it is tested
    // before comparedWithLive.
    if (facts.first)
        state.subtitle = QStringLiteral("Everything below is what customers will see at launch.");
    else if (facts.summary.comparedWithLive)
        state.subtitle = QStringLiteral("Compared with ") + liveLabel() + QStringLiteral(", which customers see today.");
    else
        state.subtitle = QStringLiteral("Created outside Velmo, so I compare with App Store Connect instead.");

    state.checks = checks(facts);
    const auto ok = std::count_if(state.checks.begin(), state.checks.end(), [](const ChecklistRow &row) { return row.ok; });
    // Compares with the number of rows present, which varies by project. With no imported
    // submission and a version that is not local only there are four rows, and the build and
    // contact rows must fail, so the best result is "2 of 4 ready".
    state.readiness = ok == state.checks.size()
                          ? QStringLiteral("Ready to submit ✓")
                          : QString::number(ok) + QStringLiteral(" of ") + QString::number(state.checks.size())
                                + QStringLiteral(" ready");

    // The picker is offered only while the version can be edited and no build number is known; a
    // missing submission counts as no build.
    state.pickerShown = open->ascVersionEditable() && (!facts.submission || !facts.submission->buildNumber);
    state.pickerVersion = open->version();
    state.changesHeading = facts.first ? QStringLiteral("Listing") : QStringLiteral("What changes for customers");

    // An empty change list means different things. Compared with the live version, the page stays
    // the same; otherwise the note gives the count of changes still pending.
    if (facts.summary.rows.isEmpty()) {
        if (facts.summary.comparedWithLive) {
            state.emptyNote = QStringLiteral("No listing changes yet. This version ships the same page as today.");
        } else {
            const qsizetype waiting = pendingChanges(open).size();
            state.emptyNote = Phrase::counted(waiting, u"change")
                              + QStringLiteral(" not in App Store Connect yet (see Preview & apply).");
        }
    }

    // Without an App Store Connect app id each row is badged as local, whatever its applied flag
    // says. The badge text and its colour role test the same conditions in the same order and must
    // stay in step.
    const bool linked = open->ascAppID().has_value();
    for (const SubmissionChange &change : facts.summary.rows) {
        // The change names its field by its catalogue label already.
        const QString &label = change.field;
        state.changes.append(SubmissionChangeRow{
            .name = change.locale ? *change.locale + QStringLiteral(" · ") + label : label,
            .badge = !linked        ? QStringLiteral("On this computer")
                     : change.applied ? QStringLiteral("In App Store Connect")
                                      : QStringLiteral("Draft · not applied"),
            .badgeRole = !linked ? QStringLiteral("mute") : change.applied ? QStringLiteral("successText")
                                                                           : QStringLiteral("warningText"),
            .live = facts.first ? QString() : change.live,
            .submitting = change.submitting.isEmpty() ? QStringLiteral("(removed)") : change.submitting,
            .firstSubmission = facts.first,
        });
    }

    if (facts.localShots > 0)
        state.screenshotNote = QStringLiteral("+ ") + Phrase::counted(facts.localShots, u"new screenshot") + QStringLiteral(" still to upload");
    return state;
}

// Compares the scanned Xcode version with the working one as plain text, so "2.1" and "2.1.0"
// differ. For 2.0 (14) against 2.1 it advises setting Version to 2.1. Empty when there is no scan
// or no version in it; a missing build number shows as "?".
QString SubmissionSummaryModel::xcodeHint(ProjectRecord *open) const
{
    const std::optional<CodeScan> scan = codeScan(*open);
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

// Builds the rows in display order; runAction finds a row by its index here. It needs a non-null
// facts.open, which build makes sure of. Rows that do not apply are left out instead of being
// marked as done, so they do not count in the readiness.
QList<ChecklistRow> SubmissionSummaryModel::checks(const Facts &facts) const
{
    ProjectRecord *open = facts.open;
    using Action = ChecklistRow::Action;
    const std::optional<ImportedListing::Submission> &submission = facts.submission;
    const QString &working = facts.working;
    const bool onlyHere = facts.onlyHere;
    QList<ChecklistRow> rows;
    if (onlyHere)
        rows.append({false, QStringLiteral("Version ") + working + QStringLiteral(" is only on this computer"),
                     QStringLiteral("Push it to App Store Connect to apply your changes and attach a build."),
                     QStringLiteral("Push ") + working + QStringLiteral("… →"), Action::push});

    // A build number in the imported submission does not count while the working version is only
    // on this computer.
    const bool built = submission && submission->buildNumber && !onlyHere;
    if (built) {
        rows.append({true, QStringLiteral("Build ") + submission->buildVersion.value_or(working) + QStringLiteral(" (")
                               + *submission->buildNumber + QStringLiteral(") attached"),
                     {}, {}, Action::none});
    } else {
        const QString hint = xcodeHint(open);
        rows.append({false, QStringLiteral("Needs a ") + working + QStringLiteral(" build"),
                     (hint.isEmpty() ? QString() : hint + QLatin1Char(' '))
                         + QStringLiteral("Upload it from Xcode (Archive → Distribute) or Transporter; Velmo finds it "
                                          "once Apple has processed it."),
                     {}, Action::none});
    }

    int unapplied = 0;
    for (const SubmissionChange &change : facts.summary.rows) {
        if (!change.applied)
            ++unapplied;
    }
    const int shots = facts.localShots;
    // Texts and screenshots share one row, which passes only when neither is waiting. With 2 texts
    // and 1 screenshot the title joins both counts with "and"; a count of zero is left out.
    if (unapplied == 0 && shots == 0) {
        rows.append({true, QStringLiteral("Listing is in App Store Connect"), {}, {}, Action::none});
    } else {
        QStringList parts;
        if (unapplied > 0)
            parts << Phrase::counted(unapplied, u"listing change");
        if (shots > 0)
            parts << Phrase::counted(shots, u"screenshot");
        rows.append({false, parts.join(QStringLiteral(" and ")) + QStringLiteral(" not applied yet"),
                     QStringLiteral("Drafts stay on this computer until you apply them."),
                     QStringLiteral("Review & apply →"), Action::preview});
    }

    // Only the first blocker is named in the detail; the title carries the number of them.
    const QList<Finding> blockers = m_app->scorecard(open).blockers();
    if (blockers.isEmpty())
        rows.append({true, QStringLiteral("Nothing blocking in the audit"), {}, {}, Action::none});
    else
        rows.append({false,
                     Phrase::counted(blockers.size(), u"blocking finding"),
                     blockers.first().title, QStringLiteral("Open Audit →"), Action::audit});

    if (!facts.first) {
        // Only the text in the primary locale is looked at; other locales do not affect this row.
        const bool written = !m_app->store()->value(open, ListingFieldKey::whatsNew, open->primaryLocale()).isEmpty();
        if (written)
            rows.append({true, QStringLiteral("What's New written"), {}, {}, Action::none});
        else
            rows.append({false, QStringLiteral("What's New is empty"), QStringLiteral("Required for every update."),
                         QStringLiteral("Write it →"), Action::whatsNew});
    }

    // Both the email and the phone are needed, so without a submission this is false.
    const bool contact = submission && isSet(submission->reviewContactEmail) && isSet(submission->reviewContactPhone);
    // Fails only if a demo account is known to be required and its name is not set. An unknown
    // requirement compares unequal to true and passes. When the contact is missing as well, the
    // row names the contact first.
    const bool demo = !(submission && submission->demoAccountRequired == true && !isSet(submission->demoAccountName));
    if (contact && demo)
        rows.append({true, QStringLiteral("App Review contact and sign-in set"), {}, {}, Action::none});
    else
        rows.append({false, contact ? QStringLiteral("Demo account missing") : QStringLiteral("App Review contact missing"),
                     QStringLiteral("Apple calls or signs in with these."), QStringLiteral("Edit review info →"),
                     Action::reviewInfo});

    // The row appears only when both counts are known. With 5 of 7 answered it fails and reads
    // "Age rating: 5/7 answered".
    if (submission && submission->ageRatingAnswered && submission->ageRatingQuestions) {
        const qint64 answered = *submission->ageRatingAnswered;
        const qint64 questions = *submission->ageRatingQuestions;
        if (answered >= questions)
            rows.append({true, QStringLiteral("Age rating answered"), {}, {}, Action::none});
        else
            rows.append({false,
                         QStringLiteral("Age rating: ") + QString::number(answered) + QLatin1Char('/')
                             + QString::number(questions) + QStringLiteral(" answered"),
                         QStringLiteral("The questionnaire is in Availability & rating; your answers go out with "
                                        "the next apply."),
                         QStringLiteral("Answer it →"), Action::ageRating});
    }
    if (submission) {
        if (submission->contentRights)
            rows.append({true, QStringLiteral("Content rights declared"), {}, {}, Action::none});
        else
            rows.append({false, QStringLiteral("Content rights not declared"),
                         QStringLiteral("Third-party content question."), {}, Action::none});
        if (submission->basePrice) {
            // The price is text and is compared as such: "0.0" reads "Free", while "4.99" with the
            // currency "USD" reads "4.99 USD".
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

// Follows the link of a checklist row. An index outside the current rows, such as one from a
// longer earlier list, is ignored, and so is a row without an action.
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
        // Switches the version focus on only when it is off, before the updates screen opens.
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
        // The listing focus is set before navigating, unlike the screen focus in the age rating
        // case below.
        m_app->setListingFocus(QStringLiteral("whatsNew"));
        m_app->navigate(Screen::listing);
        return;
    case Action::reviewInfo:
        m_app->setListingFocus(QStringLiteral("review"));
        m_app->navigate(Screen::listing);
        return;
    case Action::ageRating:
        // The section switch clears the focus, so it is set once there.
        m_app->navigate(Screen::distribution);
        m_app->setScreenFocus(QStringLiteral("age"));
        return;
    }
}
