/*
 * Tests the listing screen from its stored data up to the running app: the rows built for the
 * cards, the context sent to the assistant, store-change lines, refresh signals and link checks.
 * Test functions and data rows run on their own ScreenRig, made in init and dropped in cleanup, so
 * records and models don't carry over. Tests of plain data call ListingRows::build or a local
 * ListingModel directly, while tests of refresh and navigation go through makeApp and
 * app.listing(). Most project tests start from importProject, whose waiting edits later
 * expectations rely on, so a change to that fixture reaches goldens, change lines and term counts
 * alike. Link tests hold answers back in HeldLinkChecker and turn the event loop by hand.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "listing/AppContext.h"
#include "listing/ListingModel.h"
#include "listing/ListingRows.h"

#include "Clock.h"
#include "FakeBackend.h"
#include "ImportedListing.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "HeldLinkChecker.h"
#include "ScreenRig.h"
#include "StagedWrite.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <unicode/locid.h>

namespace {

// The path is joined at compile time, so VELMO_SOURCE_DIR must be defined as a string literal.
// Goldens are then read and written in the source tree, whatever directory the test runs from.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/listing");
}

// Compares text with a golden file; on a mismatch writes `<name>.actual` beside it and fails.
// VELMO_UPDATE_GOLDENS=1 writes the golden instead.
bool matchesGolden(const QString &name, const QByteArray &actual)
{
    const QString path = goldenDir() + QLatin1Char('/') + name;
    // The variable counts as set whatever its value, even 0 or empty. In this mode nothing is
    // compared: the test passes as soon as the file is written, so the changed goldens have to be
    // read by a person.
    if (qEnvironmentVariableIsSet("VELMO_UPDATE_GOLDENS")) {
        QFile out(path);
        // write() returns the number of bytes taken, or -1 on an error, so a short write fails the
        // test instead of leaving a cut golden behind a pass.
        return out.open(QIODevice::WriteOnly) && out.write(actual) == actual.size();
    }
    QFile in(path);
    // A golden that doesn't exist yet fails to open and takes the same path as a mismatch, so a
    // new fixture leaves its .actual file to look at.
    if (in.open(QIODevice::ReadOnly) && in.readAll() == actual)
        return true;
    QFile out(path + QStringLiteral(".actual"));
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    qWarning().noquote() << "differs from" << path << "(wrote .actual beside it)";
    return false;
}

// Turns groups into the line format of the golden files. A change to this format alters those
// files even when the rows are the same, so they must be written again with it.
QByteArray dump(const QList<ListingGroup> &groups)
{
    QString out;
    for (const ListingGroup &group : groups) {
        out += QStringLiteral("# ") + group.title + QLatin1Char('\n');
        for (const ListingRow &row : group.rows) {
            // The overload of arg() with several strings fills the places in one pass, so a label
            // that itself contains "%3" stays as it is. A chain of single arg() calls would
            // replace it. A row without a count prints "-", which tells it apart from an empty
            // label.
            out += QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
                       .arg(row.id, row.label, row.hint, row.kind.name(), rawValue(row.status),
                            row.countLabel.value_or(QStringLiteral("-")));
            // Line breaks are written as a backslash and an n, so a value takes one line however
            // long it is: the two-line English description becomes a single "value:" line.
            // replace() changes its string in place, hence the copy of row.value.
            out += QStringLiteral("  value: ") + QString(row.value).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\n');
            // A row has a status of its own beside that of its check, and link health or findings
            // can move one without the other. The extra line puts such a difference into the
            // golden, where a change to it is noticed.
            if (row.check && row.check->status != row.status)
                out += QStringLiteral("  CHECK STATUS DIFFERS\n");
            for (const ListingNote &note : row.notes())
                out += QStringLiteral("  - %1: %2\n").arg(note.statusName(), note.text);
        }
    }
    return out.toUtf8();
}

// Starts from facts with nothing filled in and lets the callback set what a case is about. The
// fields it leaves alone stay unset, which the rows treat differently from zero or false: 0
// territories blocks, while an unset count is just not mentioned.
ImportedListing::Submission submission(const std::function<void(ImportedListing::Submission &)> &fill)
{
    ImportedListing::Submission s(false, false);
    fill(s);
    return s;
}

// An app read from App Store Connect: two locales, a live version (so edits wait for the next
// version), submission facts with gaps, and links.
ImportedListing importedListing()
{
    ImportedListing l;
    l.app = {QStringLiteral("A1"), QStringLiteral("Tally"), QStringLiteral("com.example.tally"), QStringLiteral("SKU"),
             QStringLiteral("en-US")};
    l.version = {QStringLiteral("V1"), QStringLiteral("2.0"), QStringLiteral("IOS"), QStringLiteral("READY_FOR_SALE"),
                 QStringLiteral("\u00A9 2031 Tally Labs"), false, QString()};
    // The ids of the app info and of its English localization are given, while the German locale
    // below has no infoLocalizationID, so the two locales also differ in what they can be matched
    // with in App Store Connect.
    l.appInfoID = QStringLiteral("I1");
    l.primaryCategory = QStringLiteral("Productivity");
    ImportedListing::Locale en;
    en.code = QStringLiteral("en-US");
    en.versionLocalizationID = QStringLiteral("VL1");
    en.infoLocalizationID = QStringLiteral("IL1");
    en.name = QStringLiteral("Tally");
    en.subtitle = QStringLiteral("Count anything, fast");
    en.keywords = QStringLiteral("counter,tally,habit");
    en.description = QStringLiteral("Tally counts things.\nTap to add one.");
    en.supportURL = QStringLiteral("https://tally.example/help");
    en.privacyPolicyURL = QStringLiteral("http://tally.example/privacy");
    // German has a name and nothing else. checksFollowTheLocaleAndTheProject relies on the empty
    // subtitle here, and storeChangeLines on the empty description, so filling them in would break
    // both.
    ImportedListing::Locale de;
    de.code = QStringLiteral("de-DE");
    de.versionLocalizationID = QStringLiteral("VL2");
    de.name = QStringLiteral("Tally");
    l.locales = {en, de};
    l.commerce = QList<ImportedListing::CommerceItem>{
        {QStringLiteral("P1"), QStringLiteral("Tally Pro"), QStringLiteral("pro.monthly"),
         QStringLiteral("AUTO_RENEWABLE_SUBSCRIPTION"), QStringLiteral("APPROVED"), QStringLiteral("ONE_MONTH")}};
    ImportedListing::Submission s(true, true);
    s.buildVersion = QStringLiteral("2.0");
    s.buildNumber = QStringLiteral("41");
    // A build that is still processing is attached but not ready: complianceRows expects needsWork
    // for this state, not missing.
    s.buildState = QStringLiteral("PROCESSING");
    // The contact has a name and an email but no phone. The review write staged in importProject
    // supplies one, so the card has both an imported gap and a waiting value to show.
    s.reviewContactName = QStringLiteral("Ada");
    s.reviewContactEmail = QStringLiteral("ada@tally.example");
    // The counts and the codes have to agree: 12 questions less 10 answered leaves 2, the number
    // of codes listed. One of them has a readable title in the rows, "Loot boxes"; the other
    // stands for a code the app has no title for.
    s.ageRatingAnswered = 10;
    s.ageRatingQuestions = 12;
    s.ageRatingUnanswered = QStringList{QStringLiteral("lootBox"), QStringLiteral("newQuestion")};
    s.basePrice = QStringLiteral("0.99");
    s.baseCurrency = QStringLiteral("USD");
    s.availableTerritories = 175;
    l.submission = s;
    // A fixed moment in UTC keeps dates in the goldens the same on each run. The staged writes are
    // dated 9:00 on the same day, an hour after this import.
    l.importedAt = QDateTime(QDate(2031, 5, 4), QTime(8, 0), Qt::UTC);
    return l;
}

// The fields are given by position, so this must follow the order in which StagedWrite declares
// them. Label, old value and time are the same for each write; tests tell writes apart by id, kind
// and new value.
StagedWrite staged(const QString &id, StagedWrite::Kind kind, const QString &after)
{
    return StagedWrite{id, kind, QStringLiteral("Label"), QStringLiteral("before"), after, {}, {}, {},
                       QDateTime(QDate(2031, 5, 4), QTime(9, 0), Qt::UTC)};
}

// The detail is built from the id, so a note shows which finding it came from: F9 gives "Detail of
// F9." The target names a field but no locale, which is why openFix has to settle on a locale
// itself.
Finding finding(const QString &id, FindingType type, int points, ListingFieldKey key, const QString &title)
{
    Finding f;
    f.id = id;
    f.type = type;
    f.points = points;
    f.title = title;
    f.detail = QStringLiteral("Detail of ") + id + QLatin1Char('.');
    f.target = EditTarget::field(key);
    return f;
}

// An answer that did arrive, over https, but with 404. The tests expect it to block a support link
// and merely to ask for work on a marketing link.
const URLHealth notFound{.status = 404, .milliseconds = 12, .finalURL = std::nullopt, .isHTTPS = true,
                         .error = std::nullopt, .checkedAt = {}};
// A redirect that ends on https counts as healthy although its status isn't 200. Copies of it with
// isHTTPS turned off serve as the unhealthy case in rowsFollowTheirSources.
const URLHealth fine{.status = 301, .milliseconds = 9, .finalURL = std::nullopt, .isHTTPS = true,
                     .error = std::nullopt, .checkedAt = {}};

} // namespace

class TestListingModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Imports the listing, then adds a category, two staged writes and a subtitle edit that wait
    // for the next version. It returns null when the import gives no project, because QVERIFY
    // can't be used in a function with a return value; callers check the pointer themselves.
    ProjectRecord *importProject()
    {
        ProjectStore &store = m_rig->store();
        const ImportOutcome outcome = store.applyImport(importedListing(), QStringLiteral("Imported"), QStringLiteral("baseline"));
        ProjectRecord *project = outcome.project;
        if (!project)
            return nullptr;
        // The import brings a primary category and no secondary one, so this leaves a category
        // change waiting. storeChangeLines expects it as "Category" beside the subtitle.
        project->setSecondaryCategory(QStringLiteral("Utilities"));
        store.stage(staged(QStringLiteral("review-info"), StagedWrite::Kind::reviewInfo,
                           QStringLiteral("Ada Lovelace \u00B7 ada@tally.example \u00B7 +1 555 0100")),
                    project);
        store.stage(staged(QStringLiteral("export-compliance"), StagedWrite::Kind::exportCompliance,
                           QStringLiteral("No non-exempt encryption")),
                    project);
        // This subtitle is exactly 30 characters long, the limit that the canned answer in
        // assistantTasks names. It also repeats the app's name and brings in "tracker", which
        // fieldHelpAddsTheUsedTermsInThePrimaryLocale needs to find in the listing.
        store.edit(QStringLiteral("Tally: counter & habit tracker"), ListingFieldKey::subtitle, project,
                   QStringLiteral("en-US"), QStringLiteral("user"));
        return project;
    }

    // The links an opening checks (posted by the opening) are answered and forgotten, so that a
    // test sees only its own checks.
    static void answerOpeningChecks(HeldLinkChecker &checker)
    {
        // Opening a project posts its link checks instead of starting them at once. Delivering the
        // queued calls here gets the first one going; without it, waiting would still be 0, the
        // loop would be skipped and the checks would start in the middle of the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Taking the reply out makes the opening's checks end without a result, so nothing is
        // stored in knownURLHealth. With the reply left in, the imported support link would
        // already be known before the test checks it.
        const std::optional<URLHealth> reply = std::exchange(checker.reply, std::nullopt);
        // Each answer resumes its check on a later turn of the event loop, which starts the next.
        for (int i = 0; i < 12 && checker.waiting > 0; ++i) {
            // Answers what is held now. The zero wait after it runs the event loop once, which
            // lets the resumed coroutine finish and the next link be asked for; releasing twice in
            // a row would not reach that next link.
            checker.release();
            QTest::qWait(0);
        }
        // The loop is bounded so that a check which keeps coming back can't hang the run. If
        // twelve rounds weren't enough, the rest would show up here and not as odd counts further
        // down.
        QCOMPARE(checker.waiting, 0);
        checker.reply = reply;
        // Clearing the list lets a caller compare asked with just its own links, as
        // checkURLRunsOnceAndShares does.
        checker.asked.clear();
    }

    // A project made by hand in the app, with no import behind it and therefore no submission
    // facts. createProject also opens it, so it is picked up as the app's current project.
    ProjectRecord *freshProject(AppModel &app)
    {
        app.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        return app.project();
    }

private Q_SLOTS:
    // Runs once, before the first rig is made. The settings belong to the whole process, so a test
    // that changes them has to put them back.
    void initTestCase()
    {
        // Names and dates in the user's language read as an American desktop writes them.
        UErrorCode status = U_ZERO_ERROR;
        // Sets ICU's own default locale, which the LocaleNames results follow. Without it the
        // expected English names and dates would depend on the machine's language.
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
        // ICU works out its default time zone on first use and keeps it, so TZ has to be set
        // before a date is formatted. In another zone 15:04 UTC would print as another hour, and
        // perhaps another day.
        qputenv("TZ", "UTC");
    }

    // Qt Test calls this before each data row as well as before each plain test, so the four rows
    // of goldenRows work on four separate stores.
    void init() { m_rig = std::make_unique<ScreenRig>(); }

    void localeNames()
    {
        QCOMPARE(LocaleNames::englishName("de-DE"), QStringLiteral("German (Germany)"));
        // A code that ICU has no name for comes back unchanged, so the screen has something to
        // show for it.
        QCOMPARE(LocaleNames::englishName("zz-ZZ"), QStringLiteral("zz-ZZ"));
        QCOMPARE(LocaleNames::displayName("pt-BR"), QStringLiteral("Portuguese (Brazil)"));
        const QDateTime moment(QDate(2026, 12, 15), QTime(15, 4), Qt::UTC);
        QCOMPARE(LocaleNames::mediumDate(moment), QStringLiteral("Dec 15, 2026"));
        // The character before PM is U+202F, a narrow no-break space. It looks like a plain space
        // in test output, but a plain space here would fail the comparison.
        QCOMPARE(LocaleNames::mediumDateTime(moment), QStringLiteral("Dec 15, 2026, 3:04\u202FPM"));
        // The moment to compare with is passed in, so "yesterday" depends on the two arguments and
        // not on the day the test runs.
        QCOMPARE(LocaleNames::relativeDate(moment.addDays(-1), moment), QStringLiteral("yesterday"));

        // The formats are kept between calls; another language gets its own.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getGermany(), status);
        QVERIFY(U_SUCCESS(status));
        const QString german = LocaleNames::mediumDate(moment);
        const QString germanYesterday = LocaleNames::relativeDate(moment.addDays(-1), moment);
        // The American locale is put back before the first German comparison. QCOMPARE leaves the
        // function when it fails, and a German default left behind would make later tests fail for
        // no reason of their own.
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QCOMPARE(german, QStringLiteral("15.12.2026"));
        QCOMPARE(germanYesterday, QStringLiteral("gestern"));
        // Asking again in English after German shows that the kept formats are told apart by
        // language. A single kept format would still give 15.12.2026 here.
        QCOMPARE(LocaleNames::mediumDate(moment), QStringLiteral("Dec 15, 2026"));
    }
    // Tests hold plain pointers and references into the rig, so they are good until this point and
    // no longer. A ListingModel made as a local is already gone by now, since the test function
    // has returned.
    void cleanup() { m_rig.reset(); }

    // --- the cards -----------------------------------------------------------------------------

    void goldenRows_data()
    {
        // The two columns also make up the file name: "imported" with "de-DE" reads
        // imported-de-DE.txt. A new row therefore needs a new golden, and two rows with the same
        // pair would share one.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("locale");
        QTest::newRow("sample") << "sample" << "en-US";
        QTest::newRow("fresh") << "fresh" << "en-US";
        QTest::newRow("imported, staged and locked") << "imported" << "en-US";
        QTest::newRow("imported, second locale") << "imported" << "de-DE";
    }

    void goldenRows()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, locale);
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = nullptr;
        if (fixture == QLatin1String("sample")) {
            project = SampleProjects::insert(m_rig->store());
        } else if (fixture == QLatin1String("fresh")) {
            project = freshProject(app);
        } else {
            project = importProject();
        }
        QVERIFY(project);
        // Link health and findings are handed to build() as plain values, so the rows are settled
        // without a link being checked or an audit being run.
        QMap<QString, URLHealth> health;
        QList<Finding> findings;
        if (fixture == QLatin1String("imported")) {
            // Health is looked up by the exact text of the link, so this key must match the
            // support link in importedListing, or the card would show no result.
            health.insert(QStringLiteral("https://tally.example/help"), notFound);
            // Two findings aim at the subtitle and two at the keywords, with different types and
            // points, one of them worth 0. The golden thereby settles how a card deals with
            // several findings and with one that earns nothing.
            findings = {finding("F1", FindingType::blocking, 3, ListingFieldKey::subtitle, "Subtitle repeats the name"),
                        finding("F2", FindingType::opportunity, 2, ListingFieldKey::subtitle, "Subtitle misses a term"),
                        finding("F3", FindingType::experiment, 2, ListingFieldKey::keywords, "Try a plural"),
                        finding("F4", FindingType::opportunity, 0, ListingFieldKey::keywords, "Worth nothing now")};
        }
        const QList<ListingGroup> groups = ListingRows::build(m_rig->store(), project, locale, health, findings);
        // An empty project has the same six groups as an imported one. Other tests reach cards by
        // position, such as groups()[2].rows[0] for the support link, so the number and order of
        // the groups matter beyond this golden.
        QCOMPARE(groups.size(), 6);
        QVERIFY(matchesGolden(QStringLiteral("%1-%2.txt").arg(fixture, locale), dump(groups)));
    }

    void rowsFollowTheirSources()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = freshProject(app);
        ProjectStore &store = m_rig->store();
        store.edit(QStringLiteral("caf\u00E9,\u65E5\u672C"), ListingFieldKey::keywords, project, "en-US", "user");
        store.edit(QStringLiteral("https://loop.example"), ListingFieldKey::supportURL, project, "en-US", "user");
        // Builds the rows anew on each call, so an edit made between two calls shows without a
        // refresh. An unknown id gives a default row, whose empty texts then fail the comparison.
        const auto row = [&](const QMap<QString, URLHealth> &health, const QString &id) {
            for (const ListingGroup &group : ListingRows::build(store, project, "en-US", health, {})) {
                for (const ListingRow &r : group.rows) {
                    if (r.id == id)
                        return r;
                }
            }
            return ListingRow();
        };
        // Keywords count UTF-8 bytes: "café" is 5, the comma 1, "日本" 6.
        QCOMPARE(row({}, "keywords").countLabelOrNone(), QStringLiteral("12/100"));
        // A link has no length to count, so its label is absent, not an empty string or a zero.
        QVERIFY(!row({}, "supportURL").countLabel);
        // A redirect on https is healthy; a check without an answer or ending on http is not.
        const QString url = QStringLiteral("https://loop.example");
        // A healthy link adds no note: the rows with a good result and with no result at all have
        // to read the same.
        QCOMPARE(row({{url, fine}}, "supportURL").notes(), row({}, "supportURL").notes());
        URLHealth plain = fine;
        plain.isHTTPS = false;
        // No status was received here, just an error. This is the case of a server that didn't
        // answer, as opposed to the 404, where it did.
        URLHealth silent;
        silent.error = QStringLiteral("timed out");
        for (const URLHealth &bad : {notFound, plain, silent}) {
            const ListingRow r = row({{url, bad}}, "supportURL");
            QCOMPARE(r.status, FieldStatus::blocking);
            // The note about the link comes after those of the field's own check, so it is looked
            // for at the end of the list.
            QCOMPARE(r.notes().last().text, bad.summary() + QStringLiteral(". App Review will open this link."));
        }
        // An optional link that fails blocks nothing, as in the audit, where it is an opportunity.
        store.edit(url, ListingFieldKey::marketingURL, project, "en-US", "user");
        // The same three results as for the support link, to show that the difference lies in the
        // field and not in the answer. The wording stays the same; the status drops from blocking
        // to needsWork for both the row and its note.
        for (const URLHealth &bad : {notFound, plain, silent}) {
            const ListingRow r = row({{url, bad}}, "marketingURL");
            QCOMPARE(r.status, FieldStatus::needsWork);
            QCOMPARE(r.notes().last().status, FieldStatus::needsWork);
            QCOMPARE(r.notes().last().text, bad.summary() + QStringLiteral(". App Review will open this link."));
        }
        // Checked while offline: said so, and nothing blocks.
        URLHealth offline;
        // Offline is told apart from other errors by this constant. It says something about the
        // user's connection and nothing about the link, so the row keeps the status it has without
        // a check.
        offline.error = URLHealth::offlineError;
        const ListingRow unchecked = row({{url, offline}}, "supportURL");
        QCOMPARE(unchecked.status, row({}, "supportURL").status);
        QCOMPARE(unchecked.notes().last().text, QStringLiteral("Couldn't check (offline)."));
        // A privacy label the user marked as published shows the day, once facts were read.
        QCOMPARE(row({}, "appPrivacy").value, QStringLiteral("Not set yet"));
        // The facts are built as not released. A released app would show "Published" by itself, so
        // the text expected below can come just from the user's mark.
        project->setSubmissionData(QJsonDocument(ImportedListing::Submission(false, false).toJson()).toJson());
        const QDateTime marked(QDate(2031, 4, 30), QTime(12, 0), Qt::UTC);
        project->setPrivacyLabelConfirmedAt(marked);
        QCOMPARE(row({}, "appPrivacy").value, QStringLiteral("Published \u00B7 marked Apr 30, 2031"));
        QCOMPARE(row({}, "appPrivacy").status, FieldStatus::ok);
    }

    void localeCodesPutThePrimaryFirst()
    {
        // The locales are added as French, English, German, so neither the order of adding nor
        // plain sorting gives the expected list. English has to be moved to the front as the
        // primary, with the others sorted after it: en-US, de-DE, fr-FR.
        auto *project = new ProjectRecord("Loop", "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "", {},
                                          m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("fr-FR", false, {}));
        project->appendLocale(new LocaleRecord("en-US", true, {}));
        project->appendLocale(new LocaleRecord("de-DE", false, {}));
        // The pointer is replaced by the one insert() returns, so what follows reads the record
        // held by the store's context.
        project = m_rig->store().context()->insert(project);
        // The outer parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE(ListingRows::localeCodes(*project), (QStringList{"en-US", "de-DE", "fr-FR"}));
    }

    // --- submission items -------------------------------------------------------------------------

    void complianceRows_data()
    {
        using S = ImportedListing::Submission;
        // The first two columns are the input, an item and its facts; the other three are the
        // parts of the ComplianceRow expected for them.
        QTest::addColumn<QString>("item");
        QTest::addColumn<S>("facts");
        QTest::addColumn<QString>("value");
        QTest::addColumn<FieldStatus>("status");
        QTest::addColumn<QString>("note");

        // With no price set the row is missing and not blocking, although the note says that
        // submission is blocked by it.
        QTest::newRow("no price") << "price" << submission([](S &) {}) << "Not set" << FieldStatus::missing
                                  << "No price schedule in App Store Connect. An unset price blocks submission.";
        QTest::newRow("free in 175 territories")
            << "price" << submission([](S &s) { s.basePrice = "0"; s.availableTerritories = 175; })
            << "Free \u00B7 175 territories" << FieldStatus::ok << "Set in App Store Connect, available in 175 territories.";
        // Zero territories is a known fact and blocks, since a priced app would be sold nowhere.
        // An unset count, as in the next case, leaves out both the count and the complaint.
        QTest::newRow("priced, nowhere")
            << "price" << submission([](S &s) { s.basePrice = "0.99"; s.baseCurrency = "USD"; s.availableTerritories = 0; })
            << "USD 0.99 \u00B7 not available anywhere" << FieldStatus::blocking << "Priced, but not available in any territory.";
        // A price that doesn't read as a number is taken as zero and so shows as Free. With no
        // territory count, value and note both stop there.
        QTest::newRow("price of letters, no currency")
            << "price" << submission([](S &s) { s.basePrice = "abc"; }) << "Free" << FieldStatus::ok << "Set in App Store Connect.";
        // An unset currency leaves no gap before the amount: the value starts with 1.99 itself.
        QTest::newRow("price without currency")
            << "price" << submission([](S &s) { s.basePrice = "1.99"; s.availableTerritories = 1; })
            << "1.99 \u00B7 1 territories" << FieldStatus::ok << "Set in App Store Connect, available in 1 territories.";
        // The number of questions alone doesn't make a declaration. With no count of answers the
        // row says so, and doesn't show "0 of 12".
        QTest::newRow("age not declared") << "age" << submission([](S &s) { s.ageRatingQuestions = 12; })
                                          << "Not answered" << FieldStatus::missing << "No age-rating declaration yet.";
        QTest::newRow("age complete")
            << "age" << submission([](S &s) { s.ageRatingQuestions = 12; s.ageRatingAnswered = 12; })
            << "Questionnaire complete" << FieldStatus::ok << "All 12 age-rating questions answered.";
        // The two sentence halves are joined per case because the ending depends on how many
        // questions are open: "it's answered" for one, "they're answered" for more.
        const QString ageTail = QStringLiteral(". Apple added questions to the age rating in 2025; your live version is "
                                               "fine, but your next update can't be submitted until ");
        // Without codes to name, the note falls back on the number, 12 - 10 = 2 questions.
        QTest::newRow("two open, no codes")
            << "age" << submission([](S &s) { s.ageRatingQuestions = 12; s.ageRatingAnswered = 10; })
            << "10 of 12 answered" << FieldStatus::missing
            << QStringLiteral("Not answered yet: 2 questions") + ageTail + "they're answered.";
        QTest::newRow("loot boxes open")
            << "age" << submission([](S &s) { s.ageRatingQuestions = 12; s.ageRatingAnswered = 11; s.ageRatingUnanswered = QStringList{"lootBox"}; })
            << "11 of 12 answered" << FieldStatus::missing
            << QStringLiteral("Not answered yet: \u201CLoot boxes\u201D") + ageTail + "it's answered.";
        // A code with a known title shows the title, and one without shows the code itself, so a
        // question newly added to the rating still gets named. The order of the list is kept.
        QTest::newRow("unknown question code")
            << "age" << submission([](S &s) { s.ageRatingQuestions = 3; s.ageRatingAnswered = 1; s.ageRatingUnanswered = QStringList{"ageAssurance", "newThing"}; })
            << "1 of 3 answered" << FieldStatus::missing
            << QStringLiteral("Not answered yet: \u201CAge assurance (verifies users' age)\u201D, \u201CnewThing\u201D") + ageTail
                   + "they're answered.";
        // A past release proves that the labels were published, so the row is ok. The next case
        // has no such proof and asks the user to look, without calling the labels missing.
        QTest::newRow("released app's privacy")
            << "appPrivacy" << submission([](S &s) { s.everReleased = true; }) << "Published" << FieldStatus::ok
            << "Apple's API can't read App Privacy labels. This app has been released, so they were published; review them in App Store Connect.";
        QTest::newRow("unreleased app's privacy")
            << "appPrivacy" << submission([](S &) {}) << "Check in App Store Connect" << FieldStatus::needsWork
            << "Apple's API can't read or write App Privacy labels. Confirm they're published in App Store Connect before submitting.";
        // A phone number alone is treated as no contact at all, so the note asks for all three
        // parts and doesn't list the two that are missing.
        QTest::newRow("review: phone only")
            << "review" << submission([](S &s) { s.reviewContactPhone = "+1 555"; }) << "Not set" << FieldStatus::missing
            << "App Review needs a contact name, email and phone.";
        QTest::newRow("review: blank name and email count as missing")
            << "review" << submission([](S &s) { s.reviewContactName = " "; s.reviewContactEmail = ""; s.reviewContactPhone = "+1 555"; })
            << "Not set" << FieldStatus::missing << "App Review needs a contact name, email and phone.";
        QTest::newRow("review: no phone")
            << "review" << submission([](S &s) { s.reviewContactName = "Ada"; s.reviewContactEmail = "ada@x.example"; })
            << "Ada \u00B7 ada@x.example" << FieldStatus::needsWork << "Review contact is missing: phone.";
        // Tabs and line breaks count as blank too. The email is enough for the row to have a
        // value, and the note names just the two blank parts.
        QTest::newRow("review: blank name and phone are missing")
            << "review" << submission([](S &s) { s.reviewContactName = "\t"; s.reviewContactEmail = "ada@x.example"; s.reviewContactPhone = " \n"; })
            << "ada@x.example" << FieldStatus::needsWork << "Review contact is missing: name, phone.";
        // This contact has neither name nor phone, yet the note speaks of the demo account, so
        // that gap is told first. An empty username counts as none.
        QTest::newRow("review: demo account without username")
            << "review" << submission([](S &s) { s.reviewContactEmail = "ada@x.example"; s.demoAccountRequired = true; s.demoAccountName = ""; })
            << "Contact set" << FieldStatus::needsWork << "Demo account marked required, but no demo username is set.";
        QTest::newRow("review: complete with demo account")
            << "review" << submission([](S &s) { s.reviewContactName = "Ada"; s.reviewContactEmail = "a@x.example"; s.reviewContactPhone = "1"; s.demoAccountRequired = true; s.demoAccountName = "demo"; })
            << "Ada \u00B7 a@x.example" << FieldStatus::ok << "Contact set, demo account demo.";
        QTest::newRow("no build") << "build" << submission([](S &) {}) << "No build attached" << FieldStatus::missing
                                  << "Attach a processed build to this version before submitting.";
        // The state from App Store Connect shows in readable form in both texts: "Processing" in
        // the value, "is processing" in the note.
        QTest::newRow("processing build")
            << "build" << submission([](S &s) { s.buildVersion = "2.0"; s.buildNumber = "41"; s.buildState = "PROCESSING"; })
            << "2.0 (41) \u00B7 Processing" << FieldStatus::needsWork << "Build 41 is processing.";
        // The version part is left unset, so nothing stands before the bracket and the value
        // begins with a space. The note uses the build number alone.
        QTest::newRow("valid build")
            << "build" << submission([](S &s) { s.buildNumber = "7"; s.buildState = "VALID"; })
            << " (7) \u00B7 Valid" << FieldStatus::ok << "Build 7 is attached.";
        // The question is answered per build, so without a build number the row asks for a build
        // first. The next case has a number and gets the unanswered text instead.
        QTest::newRow("export: no build") << "exportCompliance" << submission([](S &) {}) << "Needs a build"
                                          << FieldStatus::missing << "Answered per build. Attach a build first.";
        QTest::newRow("export: unanswered")
            << "exportCompliance" << submission([](S &s) { s.buildNumber = "7"; }) << "Not answered" << FieldStatus::missing
            << "Export compliance isn't answered for this build. Set ITSAppUsesNonExemptEncryption in Info.plist to skip the question.";
        // False is an answer here. The field has to be set to be read as answered, which is what
        // separates this case from the one before it.
        QTest::newRow("export: answered")
            << "exportCompliance" << submission([](S &s) { s.buildNumber = "7"; s.usesNonExemptEncryption = false; })
            << "No non-exempt encryption" << FieldStatus::ok << "Answered for this build.";
        QTest::newRow("rights undeclared") << "contentRights" << submission([](S &) {}) << "Not answered"
                                           << FieldStatus::missing << "Declare whether the app shows third-party content.";
        QTest::newRow("third-party content")
            << "contentRights" << submission([](S &s) { s.contentRights = "USES_THIRD_PARTY_CONTENT"; })
            << "Uses third-party content" << FieldStatus::ok << "Declared.";
        // An item the function doesn't know gives a dash, no note and the status missing, so a
        // caller gets a row back for whatever id it passes.
        QTest::newRow("unknown item") << "tax" << submission([](S &) {}) << "\u2014" << FieldStatus::missing << "";
    }

    void complianceRows()
    {
        QFETCH(QString, item);
        QFETCH(ImportedListing::Submission, facts);
        QFETCH(QString, value);
        QFETCH(FieldStatus, status);
        QFETCH(QString, note);
        // The function is static and works from the facts alone, so no project is set up.
        // Comparing the whole row at once checks value, status and note together.
        QCOMPARE(ListingModel::complianceRows(item, facts), (ListingRows::ComplianceRow{value, status, note}));
    }

    // --- the assistant's context ----------------------------------------------------------------

    void contextOfSeveralLocales()
    {
        // Gathers in one project the parts the context is made from: facts, several locales,
        // waiting edits and a competitor. The result is compared as a whole with a JSON golden.
        ProjectRecord *project = importProject();
        QVERIFY(project);
        ProjectStore &store = m_rig->store();
        project->setFacts({QStringLiteral("Works offline."), QStringLiteral("7-day free trial.")});
        // Blank pieces and spaces around them go; an unnamed language keeps its code alone.
        store.edit(QStringLiteral("photo,, editor,filters"), ListingFieldKey::keywords, project, "de-DE", "user");
        project->appendLocale(new LocaleRecord("zz-ZZ", false, {}));
        project->appendLocale(new LocaleRecord("ja", false, {}));
        // This is a copy. The rival added to it reaches the project through setMarket below, not
        // before.
        MarketState market = project->market();
        StoreApp rival;
        rival.id = 7;
        rival.name = QStringLiteral("Counter+");
        rival.seller = QStringLiteral("Count Co");
        rival.genre = QStringLiteral("Productivity");
        // The telling line stands third, between two short ones and with blanks on both sides, so
        // similarLine has to skip, choose and trim to get at it.
        rival.description = QStringLiteral("Short one\n\n  The quickest way to count anything at all.\t\nMore");
        market.competitors = {rival};
        project->setMarket(market);
        store.save();

        ListingModel model(store, project, nullptr);
        // The model is turned to German although English is the primary locale, so the golden
        // holds the context as seen from a second language.
        model.setLocaleCode(QStringLiteral("de-DE"));
        // QJsonObject keeps its keys sorted, so the text is the same from run to run, and the
        // indented form makes a difference readable line by line.
        const QByteArray json = QJsonDocument(model.nobiContext().toJson()).toJson(QJsonDocument::Indented);
        QVERIFY(matchesGolden(QStringLiteral("context-de-DE.json"), json));
    }

    void similarLines_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // Both lines are too short to say anything about the app, so the result stops after the
        // name, seller and genre.
        QTest::newRow("no telling line") << 4 << "Short\nAlso short" << "NNNN by S (G)";
        // "Ten chars!" is 10 characters long and is passed over; the line after it is taken whole,
        // since it fits.
        QTest::newRow("second line") << 4 << "Ten chars!\nForty characters of a line that tells a lot"
                                     << "NNNN by S (G): Forty characters of a line that tells a lot";
        // 175 characters of head leave 23 for the line: too little.
        QTest::newRow("head too long") << 166 << "A line long enough to be sent along" << QString(166, 'N') + " by S (G)";
        // The head is 100 + 9 = 109 characters, and ": " makes 111. Then come 197 - 109 = 88
        // characters of the line and the ellipsis as one more: 111 + 88 + 1 = 200, exactly the
        // limit.
        QTest::newRow("cut to 200") << 100 << QString(150, 'x') << QString(100, 'N') + " by S (G): " + QString(197 - 109, 'x') + "\u2026";
    }

    void similarLines()
    {
        QFETCH(int, nameLength);
        QFETCH(QString, description);
        QFETCH(QString, expected);
        StoreApp app;
        app.name = QString(nameLength, 'N');
        app.seller = "S";
        app.genre = "G";
        app.description = description;
        const QString line = AppContext::similarLine(app);
        QCOMPARE(line, expected);
        // Checked for each case beside the exact text, so a row added later with a wrong
        // expectation still can't go over the limit. The size counts UTF-16 units, in which the
        // ellipsis is one.
        QVERIFY(line.size() <= 200);
    }

    void fieldHelpAddsTheUsedTermsInThePrimaryLocale()
    {
        ProjectRecord *project = importProject();
        QVERIFY(project);
        ProjectStore &store = m_rig->store();
        // Brings "quickly" into the listing. The term is needed below, where it is the last one to
        // make the cut.
        store.edit(QStringLiteral("Count things quickly"), ListingFieldKey::description, project, "en-US", "user");
        MarketState market = project->market();
        // Fourteen of these occur in the listing; "fast" does not.
        const QStringList words = {"count", "tally", "habit", "counter", "things", "quickly", "tracker",
                                   "count things", "tally counter", "habit tracker", "quickly count", "tally habit",
                                   "habit counter", "count habit", "fast"};
        // Terms at even places get a demand of 50, those at odd places 10 + i: "tally" 11,
        // "counter" 13, "quickly" 15, up to "count habit" 23. The ties at 50 test the order among
        // equals, the odd ones the order by demand.
        for (qsizetype i = 0; i < words.size(); ++i)
            market.keywordSignals.append(KeywordSignal{.term = words[i], .storefront = "us", .observedAt = {},
                                                       .demand = i % 2 ? std::optional<qint64>(10 + i) : std::optional<qint64>(50),
                                                       .competition = 0, .yourRank = {}, .topApps = {}});
        // This term holds a word from the listing but has no demand figure, so it must be left out
        // for that reason alone.
        market.keywordSignals.append(KeywordSignal{.term = "undemanded tally", .storefront = "us", .observedAt = {},
                                                   .demand = std::nullopt, .competition = 0, .yourRank = {}, .topApps = {}});
        project->setMarket(market);
        store.save();

        ListingModel model(store, project, nullptr);
        const QStringList base = model.nobiContext().keywords();
        const QStringList help = model.fieldHelpContext().keywords();
        // The help context begins with the same keywords as the plain one and adds the researched
        // terms after them, so they can be cut off by position.
        QCOMPARE(help.mid(0, base.size()), base);
        const QStringList added = help.mid(base.size());
        // Twelve is the cap. Of the fourteen terms in use, seven have a demand of 50 and five
        // follow with 23, 21, 19, 17 and 15; "counter" with 13 and "tally" with 11 fall out.
        QCOMPARE(added.size(), 12);
        // Highest demand first, researched order among equals.
        QCOMPARE(added.first(), QStringLiteral("count (demand 50)"));
        QCOMPARE(added.at(1), QStringLiteral("habit (demand 50)"));
        QCOMPARE(added.last(), QStringLiteral("quickly (demand 15)"));
        QVERIFY(!help.join(",").contains("undemanded"));

        // Research is added for the primary locale. In German both contexts must be equal, so
        // English search terms don't steer German texts.
        model.setLocaleCode(QStringLiteral("de-DE"));
        QCOMPARE(model.fieldHelpContext().toJson(), model.nobiContext().toJson());
    }

    void assistantTasks()
    {
        AppModel::Services services = m_rig->services();
        QVERIFY(m_rig->signInToBackend());
        // Sign-in and the assistant have to be in place before makeApp, since the app gets its
        // services when it is made.
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        ProjectRecord *project = importProject();
        app.openProject(project);
        ListingModel *model = app.listing();
        QVERIFY(model);
        FakeBackend &backend = *m_rig->backend();
        backend.setAIResult("rescore_field", QJsonDocument::fromJson(R"({"score":71,"verdict":"ok","reasons":[],
            "keywords_covered":[],"keywords_missing":[],"confidence":"High","length":5,"limit":30,"over_limit":false})").object());
        // waitFor runs the event loop until the coroutine ends, so the fake backend can answer
        // while the test stands on this line.
        const auto scored = QCoro::waitFor(model->rescoreField(ListingFieldKey::subtitle, QStringLiteral("Count")));
        // The result has two layers. The outer one is empty when the answer no longer matters; the
        // inner one holds either the score or an error. Both have to be checked before the score
        // is read.
        QVERIFY(scored && *scored);
        QCOMPARE((*scored)->score, qint64(71));
        const QJsonObject sent = backend.aiCalls().last();
        QCOMPARE(sent.value("task").toString(), QStringLiteral("rescore_field"));
        // Scoring sends the plain context, while suggestions below send the help context with the
        // researched terms. The two tasks must not be swapped.
        QCOMPARE(sent.value("input").toObject().value("context").toObject(), model->nobiContext().toJson());

        backend.setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray()}});
        const auto suggested = QCoro::waitFor(model->fieldSuggestions(ListingFieldKey::subtitle, {"Tally"}, QString("Too long")));
        QVERIFY(suggested && *suggested);
        const QJsonObject input = backend.aiCalls().last().value("input").toObject();
        // The current text is read from the store, where importProject left its subtitle edit. It
        // isn't taken from the arguments of the call.
        QCOMPARE(input.value("current").toString(), QStringLiteral("Tally: counter & habit tracker"));
        QCOMPARE(input.value("context").toObject(), model->fieldHelpContext().toJson());

        // An answer for a project that is no longer open is dropped.
        QCoro::Task<ListingModel::TaskResult<FieldScore>> late = model->rescoreField(ListingFieldKey::name, "Tally");
        // A QCoro task starts running when it is called, so the request belongs to the imported
        // project. Opening another project before the wait makes its answer late.
        app.createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QVERIFY(!QCoro::waitFor(std::move(late)));
    }

    // Being signed out is an answer for the user, not a dropped one: the outer layer is filled and
    // the inner one holds the error. That sets it apart from the late answer in assistantTasks,
    // where the outer layer is empty.
    void assistantTasksNeedASession()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = freshProject(app);
        ListingModel model(m_rig->store(), project, nullptr);
        const auto suggestions = QCoro::waitFor(model.fieldSuggestions(ListingFieldKey::name, {}, std::nullopt));
        QVERIFY(suggestions && !*suggestions);
        QCOMPARE(suggestions->error().kind, NobiError::Kind::signInRequired);
        const auto score = QCoro::waitFor(model.rescoreField(ListingFieldKey::name, "x"));
        QVERIFY(score && !*score);
        QCOMPARE(score->error().kind, NobiError::Kind::signInRequired);
    }

    // --- store-change lines --------------------------------------------------------------------

    void storeChangeLines()
    {
        ProjectRecord *project = importProject();
        QVERIFY(project);
        ListingModel model(m_rig->store(), project, nullptr);
        // Without a live snapshot the waiting changes speak: the subtitle edit was made after the import.
        QCOMPARE(model.storeChangeLines(), QStringList{QStringLiteral("Store listing updated: Category, Subtitle")});

        ProjectStore &store = m_rig->store();
        // Against the live listing only per-locale texts count: the category change drops out.
        store.snapshotLive(project, QStringLiteral("2.1"));
        QCOMPARE(model.storeChangeLines(), QStringList{QStringLiteral("Store listing updated: Subtitle")});
        // The description is edited in two locales and is named once in the line, because the line
        // lists fields and not edits.
        store.edit("New words", ListingFieldKey::description, project, "de-DE", "user");
        store.edit("New words", ListingFieldKey::description, project, "en-US", "user");
        // What's New and the support link change too, but neither appears in the expected lines.
        store.edit("Changed notes", ListingFieldKey::whatsNew, project, "en-US", "user");
        store.edit("https://tally.example/new", ListingFieldKey::supportURL, project, "en-US", "user");
        // A locale that the live listing doesn't have gets its own line, ahead of the changed
        // fields.
        project->appendLocale(new LocaleRecord("fr-FR", false, {{"name", "Tally"}, {"description", "Compter"}}));
        store.save();
        QCOMPARE(model.storeChangeLines(),
                 (QStringList{QStringLiteral("New languages: ") + LocaleNames::displayName("fr-FR") + " (fr-FR)",
                              QStringLiteral("Store listing updated: Description, Subtitle")}));
    }

    // --- refresh and link checks ------------------------------------------------------------------

    void groupsRefreshOnEverySource()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = importProject();
        app.openProject(project);
        ListingModel *model = app.listing();
        QVERIFY(model);
        // The spy is attached after the project is opened, so the counts below begin at 0 and
        // don't include signals from the opening.
        QSignalSpy groups(model, &ListingModel::groupsChanged);
        const QList<ListingGroup> before = model->groups();

        // Link health lives in the app and not in the store. The cards must refresh although the
        // revision stays the same, so they can't rely on the store alone to tell them of a change.
        const qint64 revision = m_rig->store().revision();
        app.noteURLHealth(QStringLiteral("https://tally.example/help"), notFound);
        QCOMPARE(m_rig->store().revision(), revision);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(model->groups()[2].rows[0].status, FieldStatus::blocking);

        m_rig->store().edit("Tally Counter", ListingFieldKey::name, project, "en-US", "user");
        QCOMPARE(groups.size(), 2);
        QCOMPARE(model->groups()[0].rows[0].value, QStringLiteral("Tally Counter"));

        // The locale is changed once from the app and below once from the model. Each must reach
        // the other side with a single signal; if they echoed each other, the count would go up by
        // more than one.
        app.setListingLocale(QStringLiteral("de-DE"));
        QCOMPARE(model->localeCode(), QStringLiteral("de-DE"));
        QCOMPARE(groups.size(), 3);
        QCOMPARE(model->groups()[0].rows[0].value, QStringLiteral("Tally"));

        model->setLocaleCode(QStringLiteral("en-US"));
        QCOMPARE(app.listingLocale(), QStringLiteral("en-US"));
        QCOMPARE(groups.size(), 4);

        int asked = 0;
        // The model gets a function and not a list, and calls it when it needs the findings. The
        // counter shows how often that happens.
        model->setFindings([&asked] {
            ++asked;
            return QList<Finding>{finding("F9", FindingType::blocking, 4, ListingFieldKey::name, "Name is vague")};
        });
        QCOMPARE(groups.size(), 5);
        QCOMPARE(model->groups()[0].rows[0].notes().last().text, QStringLiteral("Audit: Name is vague. Detail of F9."));
        (void)model->statuses();
        QCOMPARE(asked, 1); // read again only after a change
        app.dropScorecards();
        // The number is a lower bound because dropping the scorecards may lead to more than one
        // refresh; what matters is that there is at least one.
        QVERIFY(groups.size() >= 6);
        // The groups kept by the model must equal a build from scratch with the same inputs. This
        // catches a source that changed without the kept rows being renewed.
        QCOMPARE(model->groups(), ListingRows::build(m_rig->store(), project, "en-US", app.knownURLHealth(),
                                                     {finding("F9", FindingType::blocking, 4, ListingFieldKey::name, "Name is vague")}));
        QVERIFY(model->groups() != before);
    }

    // Field checks are kept between saves and shared by the cards and the audit: a save in one
    // locale shows in that locale's cards and in the audit while the other locale's cards stay, and a
    // project setting the checks read shows in every locale.
    void checksFollowTheLocaleAndTheProject()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = importProject();
        QVERIFY(project);
        app.openProject(project);
        ListingModel *model = app.listing();
        QVERIFY(model);
        ProjectStore &store = m_rig->store();
        // Builds rows without health or findings, so their statuses come from the field checks
        // alone. model->groups() adds the audit's findings, which is why the two can differ for
        // the same field.
        const auto rows = [&](const QString &locale) { return ListingRows::build(store, project, locale, {}, {}); };
        const auto row = [&](const QList<ListingGroup> &groups, const QString &id) {
            for (const ListingGroup &group : groups) {
                for (const ListingRow &r : group.rows) {
                    if (r.id == id)
                        return r;
                }
            }
            return ListingRow();
        };
        const auto noteTexts = [](const ListingRow &r) {
            QStringList texts;
            for (const ListingNote &note : r.notes())
                texts.append(note.text);
            return texts.join(u'\n');
        };
        // Reads the scorecard again on each call, so it sees the audit as it stands after the last
        // edit.
        const auto audited = [&](const QString &id) -> std::optional<Finding> {
            for (const Finding &f : app.currentScorecard().findings) {
                if (f.id == id)
                    return f;
            }
            return std::nullopt;
        };

        // Kept to compare with after the German edit. Equal rows then show that a save in one
        // locale leaves the other's as they were.
        const QList<ListingGroup> english = rows(QStringLiteral("en-US"));
        const QString emptySubtitle = QStringLiteral("de-DE Subtitle: empty");
        QVERIFY(audited(QStringLiteral("L-de-DE")));
        QVERIFY(audited(QStringLiteral("L-de-DE"))->evidence.contains(emptySubtitle));
        QVERIFY(!noteTexts(row(rows("de-DE"), "subtitle")).contains(QStringLiteral("Repeats the name.")));

        // German gets a subtitle equal to its name, so one edit does two things: the subtitle is
        // no longer empty for the audit, and the card now says that it repeats the name.
        store.edit(QStringLiteral("Tally"), ListingFieldKey::subtitle, project, "de-DE", "user");
        QVERIFY(noteTexts(row(rows("de-DE"), "subtitle")).contains(QStringLiteral("Repeats the name.")));
        QCOMPARE(rows(QStringLiteral("en-US")), english);
        QCOMPARE(model->groups(), ListingRows::build(store, project, "en-US", app.knownURLHealth(),
                                                     app.currentScorecard().findings));
        // The finding itself stays, since the German description and keywords are still empty.
        // Just its line about the subtitle goes.
        QVERIFY(audited(QStringLiteral("L-de-DE")));
        QVERIFY(!audited(QStringLiteral("L-de-DE"))->evidence.contains(emptySubtitle));

        // Released with no update planned, What's New is not needed; planning one makes it so.
        QVERIFY(project->treatsAsFirstVersion());
        QCOMPARE(row(model->groups(), "whatsNew").status, FieldStatus::ok);
        QVERIFY(!audited(QStringLiteral("R-missing-whatsNew")));
        project->setPlannedVersion(QStringLiteral("2.1"));
        // The checks are kept between saves, so the new setting is saved before the rows are read
        // again.
        store.save();
        QCOMPARE(row(rows("en-US"), "whatsNew").status, FieldStatus::missing);
        QCOMPARE(row(rows("de-DE"), "whatsNew").status, FieldStatus::missing);
        QVERIFY(audited(QStringLiteral("R-missing-whatsNew")));
        // The audit's blocker on it shows on the open listing's card.
        QCOMPARE(row(model->groups(), "whatsNew").status, FieldStatus::blocking);
    }

    void checkURLRunsOnceAndShares()
    {
        HeldLinkChecker checker;
        checker.reply = notFound;
        AppModel::Services services = m_rig->services();
        services.checkLink = checker.checker();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        ProjectRecord *project = importProject();
        app.openProject(project);
        // The opening checks the imported support link, the same one this test uses. Its check has
        // to be over first, or the count of asked links would include it.
        answerOpeningChecks(checker);
        ListingModel *model = app.listing();
        const QString url = QStringLiteral("https://tally.example/help");

        // The second call finds the link already being checked and the third has no link to check,
        // so the checker is asked once.
        model->checkURL(url);
        model->checkURL(url);
        model->checkURL(QString());
        QCOMPARE(checker.asked, QStringList{url});
        QCOMPARE(model->checkingURLList(), QStringList{url});
        checker.release();
        // The answer resumes the check on a later turn of the event loop, so the result is waited
        // for and not read at once.
        QTRY_VERIFY(model->checkingURLs().isEmpty());
        QCOMPARE(model->urlHealth().value(url), notFound);
        QCOMPARE(app.knownURLHealth().value(url), notFound);

        // Without a result nothing is stored, and the link can be checked again.
        checker.reply = std::nullopt;
        model->checkURL(QStringLiteral("https://tally.example/other"));
        checker.release();
        QTRY_VERIFY(model->checkingURLs().isEmpty());
        QVERIFY(!app.knownURLHealth().contains(QStringLiteral("https://tally.example/other")));

        // An option that writes a link has the open listing check it.
        Q_EMIT app.urlCheckRequested(QStringLiteral("https://tally.example/option"));
        QCOMPARE(checker.asked.last(), QStringLiteral("https://tally.example/option"));
        checker.release();
        QTRY_COMPARE(checker.waiting, 0);
    }

    void lateLinkResultIsDropped()
    {
        HeldLinkChecker checker;
        checker.reply = notFound;
        AppModel::Services services = m_rig->services();
        services.checkLink = checker.checker();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        ProjectRecord *project = importProject();
        app.openProject(project);
        answerOpeningChecks(checker);
        // QPointer becomes null when the model is destroyed, which the second half of the test
        // checks. A plain pointer couldn't tell.
        QPointer<ListingModel> first = app.listing();
        const QString url = QStringLiteral("https://tally.example/help");
        first->checkURL(url);
        // Opening another project while the check is held gives the app a new listing model. The
        // answer then arrives for a project that is no longer open.
        ProjectRecord *other = freshProject(app);
        QCOMPARE(app.project(), other);
        QVERIFY(app.listing() != first);
        checker.release();
        QTRY_COMPARE(checker.waiting, 0);
        // The result is kept out of the app's shared list as well as the new model, although the
        // link's text would be the same in both.
        QVERIFY(!app.knownURLHealth().contains(url));
        QVERIFY(!app.listing()->urlHealth().contains(url));

        // A model gone before its check ends is not touched.
        app.listing()->checkURL(url);
        app.openProject(project);
        // Models are deleted through deleteLater, and this event has to be sent by name to take
        // effect now. The held check then ends after its model is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        // The reopening's own checks are still queued here, so this answers just the check that
        // was held for the deleted model.
        checker.release();
        QTest::qWait(0);
        // Opening the project again also checks this very link. Ending that check without a result
        // makes sure that, if the link were known below, it would come from the late answer.
        answerOpeningChecks(checker);
        QVERIFY(!app.knownURLHealth().contains(url));
    }

    // After a restart nothing is known of the links: opening the project checks them, so the audit
    // counts an unreachable link without Listing being shown.
    void linksAreCheckedWhenAProjectOpens()
    {
        // The project is imported before the app exists, as after a restart. makeApp then finds it
        // in the store and opens it.
        ProjectRecord *project = importProject();
        QVERIFY(project);
        const QString support = m_rig->store().value(project, ListingFieldKey::supportURL, project->primaryLocale());
        QVERIFY(!support.isEmpty());
        QStringList asked;
        AppModel::Services services = m_rig->services();
        // The link is taken by value because a coroutine may outlive its caller's arguments. It
        // answers without waiting, so the timing comes from the app and not from the checker.
        services.checkLink = [&asked](QString url) -> QCoro::Task<std::optional<URLHealth>> {
            asked.append(url);
            co_return notFound;
        };
        AppModel &app = m_rig->makeApp(Screen::audit, services);
        QCOMPARE(app.project(), project);
        const auto linkFinding = [&app, project]() -> std::optional<Finding> {
            for (const Finding &f : app.scorecard(project).findings) {
                if (f.id == u"R-url-supportURL")
                    return f;
            }
            return std::nullopt;
        };
        // The opening's checks are still queued and no event loop has run, so the audit can't know
        // of the link yet. That makes the finding below an effect of the check.
        QVERIFY(!linkFinding());
        QTRY_VERIFY(app.knownURLHealth().contains(support));
        // The support link is checked first, so the link that can block a submission is known
        // earliest.
        QCOMPARE(asked.first(), support);
        QCOMPARE(app.knownURLHealth().value(support), notFound);
        const std::optional<Finding> found = linkFinding();
        QVERIFY(found);
        QCOMPARE(found->type, FindingType::blocking);
    }

    void openFixReachesTheListing()
    {
        AppModel &app = m_rig->makeApp(Screen::audit);
        ProjectRecord *project = importProject();
        app.openProject(project);
        // Listing is turned to German first, so the return to en-US below shows that the request
        // switches to the primary locale when its target names none.
        app.setListingLocale(QStringLiteral("de-DE"));
        const Finding f = finding("F1", FindingType::opportunity, 2, ListingFieldKey::subtitle, "Subtitle");
        app.openFix(f, true);
        QVERIFY(app.listing()->fixing());
        // The row id follows from the finding's field, and the assistant flag is passed on as
        // given. Both are needed for Listing to show the right card with the assistant open.
        QCOMPARE(*app.listing()->fixing(), (ListingModel::Fixing{.rowID = "subtitle", .finding = f, .withAssistant = true}));
        QCOMPARE(app.listing()->localeCode(), QStringLiteral("en-US"));
        QCOMPARE(app.screen(), Screen::listing);
    }

    // The fix request highlights its field once: leaving Listing spends it, so coming back by the
    // sidebar shows no highlight, while a new request shows again.
    void fixRequestHighlightsOnce()
    {
        AppModel &app = m_rig->makeApp(Screen::audit);
        ProjectRecord *project = importProject();
        app.openProject(project);
        const Finding f = finding("F1", FindingType::opportunity, 2, ListingFieldKey::subtitle, "Subtitle");
        app.openFix(f, false);
        QVERIFY(app.listing()->fixing());
        // Leaving Listing is what clears the request, so it is gone here already and not just
        // after coming back.
        app.navigate(Screen::audit);
        QVERIFY(!app.listing()->fixing());
        app.navigate(Screen::listing);
        QVERIFY(!app.listing()->fixing());
        app.openFix(f, false);
        QVERIFY(app.listing()->fixing());
        app.setScreen(Screen::listing); // staying on Listing keeps it
        QVERIFY(app.listing()->fixing());
    }
};

// Supplies main() with an application object, which the waits and posted events in these tests
// need. The moc output is included after it because a class with Q_OBJECT defined in a .cpp has to
// be complete before that code is read.
QTEST_MAIN(TestListingModel)
#include "tst_listingmodel.moc"
