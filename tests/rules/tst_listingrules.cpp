/*
 * Pins the verdicts that ListingRules::check() gives for single listing fields, the exact wording
 * of its notes, and the percentage that ListingReadiness makes of a list of statuses. A check
 * takes a field key and a ListingContext, which holds the field values, whether this is a first
 * version, and the current time. Its result carries a status, notes that each have a status of
 * their own, and the field's length and limit. The tests set the time themselves where the year
 * matters, so results don't change with the calendar. Note texts are compared in full, so changing
 * the wording means changing these rows too.
 */
#include "listing/FieldCatalog.h"
#include "listing/ListingReadiness.h"
#include "listing/ListingRules.h"

#include <QtTest>

namespace {

// "status|text" per note keeps the table rows readable.
QStringList describe(const QList<FieldNote> &notes)
{
    QStringList out;
    for (const FieldNote &n : notes)
        out.append(rawValue(n.status) + u'|' + n.text);
    return out;
}

// Marks an empty value or an unused name in the tables.
const QString blank;

} // namespace

class TestListingRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
    void checkFollowsWhatItReads_data();
    void checkFollowsWhatItReads();
    void keywordNotes_data();
    void keywordNotes();
    void placeholderAndClaims_data();
    void placeholderAndClaims();
    void statusOrder();
    void readiness_data();
    void readiness();
};

void TestListingRules::check_data()
{
    QTest::addColumn<ListingFieldKey>("key");
    QTest::addColumn<QString>("value");
    // The subtitle and description checks compare their text with the name, so it has to be set
    // for them.
    QTest::addColumn<QString>("name");       // the context's name when checking another field
    QTest::addColumn<bool>("firstVersion");
    QTest::addColumn<FieldStatus>("status");
    // The notes in the order in which the check returns them. The order is part of the comparison.
    QTest::addColumn<QStringList>("notes");
    // The length of the value as typed, in the unit of the field's limit: bytes for keywords,
    // characters for the other fields shown.
    QTest::addColumn<qint64>("length");

    using K = ListingFieldKey;
    using S = FieldStatus;
    // TBD is both placeholder text and a short description, so that row expects this note in
    // addition to the blocking one.
    const QString shortDesc = QStringLiteral("needsWork|Only 3 characters. A short description leaves conversion on the table.");
    const QString http = QStringLiteral("Uses http. Serve it over https so App Review and browsers trust it.");
    const QString longDescription = QString(400, u'x');

    // Spaces alone make the field missing, yet the length still reports all 3 of them.
    QTest::newRow("name of spaces only") << K::name << QStringLiteral("   ") << blank << false << S::missing
                                         << QStringList{QStringLiteral("missing|Name is required before you can submit.")} << qint64(3);
    // Trailing spaces count: 29 + 2 is 31, one over the limit. Trimming first would let this name
    // through.
    QTest::newRow("29-character name with two trailing spaces")
        << K::name << (QString(29, u'n') + QStringLiteral("  ")) << blank << false << S::blocking
        << QStringList{QStringLiteral("blocking|31 / 30 characters. App Store Connect rejects anything over 30.")} << qint64(31);
    // Thirty accented letters take 60 bytes in UTF-8 and still pass, because the name is limited
    // in characters.
    QTest::newRow("name limit counts characters")
        << K::name << QString(30, u'é') << blank << false << S::ok << QStringList{} << qint64(30);
    // 48 + 1 + 51 is exactly 100 bytes. The next row adds one letter and is blocked, so the limit
    // itself is still allowed.
    QTest::newRow("keyword field of 100 bytes passes")
        << K::keywords << (QString(48, u'a') + u',' + QString(51, u'b')) << blank << false << S::ok << QStringList{}
        << qint64(100);
    QTest::newRow("keyword field of 101 bytes")
        << K::keywords << (QString(49, u'a') + u',' + QString(51, u'b')) << blank << false << S::blocking
        << QStringList{QStringLiteral("blocking|101 / 100 bytes. App Store Connect rejects anything over 100.")} << qint64(101);
    QTest::newRow("empty keywords") << K::keywords << blank << blank << false << S::missing
                                    << QStringList{QStringLiteral("missing|Keyword field is required before you can submit.")}
                                    << qint64(0);
    // The status is ok although there is a note; notes may simply explain and don't always lower
    // the verdict.
    QTest::newRow("empty what's new on a first version")
        << K::whatsNew << blank << blank << true << S::ok
        << QStringList{QStringLiteral("ok|Not needed: What's New only appears when you submit an update to a released app.")}
        << qint64(0);
    // A line break alone counts as empty. On an update this is missing, while the same gap on a
    // first version is fine.
    QTest::newRow("empty what's new on an update")
        << K::whatsNew << QStringLiteral("\n") << blank << false << S::missing
        << QStringList{QStringLiteral("missing|This version is an update, so App Store Connect needs release notes before you submit.")}
        << qint64(1);
    // Optional fields may stay empty without any note. Once promotional text is written, though,
    // it is judged, and 8 characters are too few in a later row.
    QTest::newRow("empty promotional text") << K::promotionalText << blank << blank << false << S::ok << QStringList{}
                                            << qint64(0);
    QTest::newRow("empty marketing URL") << K::marketingURL << QStringLiteral(" ") << blank << false << S::ok << QStringList{}
                                         << qint64(1);
    // An empty subtitle is needsWork, not missing: it wastes search space but doesn't stop a
    // submission.
    QTest::newRow("empty subtitle")
        << K::subtitle << blank << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Empty. The subtitle is your second indexed line; leaving it blank wastes 30 characters of search.")}
        << qint64(0);
    QTest::newRow("empty category") << K::category << blank << blank << false << S::missing
                                    << QStringList{QStringLiteral("missing|Category is required before you can submit.")} << qint64(0);
    QTest::newRow("category") << K::category << QStringLiteral("Health & Fitness · Lifestyle") << blank << false << S::ok
                              << QStringList{} << qint64(28);
    // 17 characters draw the note and the 18 of the next row don't, the same boundary as in the
    // audit findings. The name "Moody" is chosen so that the subtitle doesn't repeat it.
    QTest::newRow("subtitle of 17 characters")
        << K::subtitle << QStringLiteral("Track daily moods") << QStringLiteral("Moody") << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|17 / 30 characters used. The rest is free search space.")} << qint64(17);
    QTest::newRow("subtitle of 18 characters") << K::subtitle << QStringLiteral("Track daily moodss") << QStringLiteral("Moody") << false
                                               << S::ok << QStringList{} << qint64(18);
    // The full phrase has 32 characters. Cutting it to 30 keeps it at the limit, so the claim is
    // the only thing to report.
    QTest::newRow("subtitle with a claim")
        << K::subtitle << QStringLiteral("Best Budget Planner For Families").left(30) << QStringLiteral("Pennies") << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|“best” is an unverifiable claim. Apple flags superlatives and price words in names and subtitles (Guideline 2.3.7).")}
        << qint64(30);
    // Case and the exclamation mark are ignored, so this repeats the name. The repeat note comes
    // before the length note.
    QTest::newRow("subtitle repeats the name")
        << K::subtitle << QStringLiteral("Habit Tracker!") << QStringLiteral("habit tracker") << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Repeats the name. The subtitle is indexed separately, so new words earn more."),
                       QStringLiteral("needsWork|14 / 30 characters used. The rest is free search space.")}
        << qint64(14);
    // The same words in another order don't count as a repeat, so only the length note is left.
    QTest::newRow("subtitle reorders the name")
        << K::subtitle << QStringLiteral("Tracker Habit") << QStringLiteral("habit tracker") << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|13 / 30 characters used. The rest is free search space.")} << qint64(13);
    // "#1" is found even when it is attached to a word, unlike claims made of letters.
    QTest::newRow("name with #1")
        << K::name << QStringLiteral("Notes#1 Pro") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|“#1” is an unverifiable claim. Apple flags superlatives and price words in names and subtitles (Guideline 2.3.7).")}
        << qint64(11);
    // Only one claim is named, and "best" wins although "Free" comes first in the text.
    QTest::newRow("name with free and best names best")
        << K::name << QStringLiteral("Free Best Notes") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|“best” is an unverifiable claim. Apple flags superlatives and price words in names and subtitles (Guideline 2.3.7).")}
        << qint64(15);
    QTest::newRow("short promotional text")
        << K::promotionalText << QStringLiteral("New look") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Your most-seen line has room for a real benefit (8 / 170).")} << qint64(8);
    // 40 characters are enough to avoid the note about short promotional text.
    QTest::newRow("promotional text of 40 characters") << K::promotionalText << QString(40, u'p') << blank << false
                                                       << S::ok << QStringList{} << qint64(40);
    // The comparison with the name ignores case. The opening sentence has 31 characters, and the
    // 400 added ones keep the note about short descriptions away.
    QTest::newRow("description opens with the name")
        << K::description << (QStringLiteral("HABIT TRACKER keeps you going. ") + longDescription) << QStringLiteral("Habit Tracker") << false
        << S::needsWork
        << QStringList{QStringLiteral("needsWork|Opens with the app's name. Only the first ~170 characters show before “more”; lead with the outcome.")}
        << qint64(431);
    // Any text starts with an empty string, so an empty name must not trigger the note about
    // opening with the name.
    QTest::newRow("description with an empty name") << K::description << longDescription << blank << false << S::ok
                                                    << QStringList{} << qint64(400);
    // Two notes with different statuses: the field takes the worse one, blocking.
    QTest::newRow("placeholder description")
        << K::description << QStringLiteral("TBD") << blank << false << S::blocking
        << QStringList{QStringLiteral("blocking|Looks like placeholder text. App Review rejects listings with placeholder content (Guideline 2.1)."),
                       shortDesc}
        << qint64(3);
    // 300 characters is already long enough to avoid the short-description note.
    QTest::newRow("description of 300 characters") << K::description << QString(300, u'd') << blank << false << S::ok
                                                   << QStringList{} << qint64(300);
    // 39 characters that say nothing specific. The next row opens with the same sentence but goes
    // on to name a change, and at 60 characters it passes.
    QTest::newRow("generic release notes")
        << K::whatsNew << QStringLiteral("Bug fixes and performance improvements.") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Generic notes tell returning users nothing. Name one or two changes they'll notice.")}
        << qint64(39);
    QTest::newRow("generic phrase in a 60-character note")
        << K::whatsNew << QStringLiteral("Bug fixes and performance improvements. New: dark mode, too!") << blank << false << S::ok
        << QStringList{} << qint64(60);
    // The latest year in a range is what counts, so the note names 2024 and not 2019. check() sets
    // the clock to 2025.
    QTest::newRow("copyright names an old year")
        << K::copyright << QStringLiteral("© 2019–2024 Acme") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Still says 2024. An old year makes an app look abandoned.")} << qint64(16);
    QTest::newRow("copyright of this year") << K::copyright << QStringLiteral("2025 Acme") << blank << false << S::ok << QStringList{}
                                            << qint64(9);
    // Four digits count as a year even inside a longer number: 120233 contains 2023.
    QTest::newRow("copyright year inside a longer number")
        << K::copyright << QStringLiteral("Acme 120233") << blank << false << S::needsWork
        << QStringList{QStringLiteral("needsWork|Still says 2023. An old year makes an app look abandoned.")} << qint64(11);
    // With no year there is nothing to be out of date, so no note is raised.
    QTest::newRow("copyright without a year") << K::copyright << QStringLiteral("Acme Inc.") << blank << false << S::ok
                                              << QStringList{} << qint64(9);
    // Plain http blocks the support URL but is only needsWork for the marketing URL in the next
    // row. The note text is the same.
    QTest::newRow("support URL over http") << K::supportURL << QStringLiteral("http://acme.com/help") << blank << false
                                           << S::blocking << QStringList{QStringLiteral("blocking|") + http} << qint64(20);
    QTest::newRow("marketing URL over http") << K::marketingURL << QStringLiteral("http://acme.com") << blank << false
                                             << S::needsWork << QStringList{QStringLiteral("needsWork|") + http} << qint64(15);
    // A well-formed address with another scheme gets its own message. A bare domain or a mail
    // address has no scheme with a host after it and is reported as not valid.
    QTest::newRow("ftp URL") << K::privacyPolicyURL << QStringLiteral("ftp://acme.com/p") << blank << false << S::blocking
                             << QStringList{QStringLiteral("blocking|Only web links (https://) work here.")} << qint64(16);
    // The scheme is compared without regard to case.
    QTest::newRow("upper-case HTTPS") << K::supportURL << QStringLiteral("HTTPS://acme.com") << blank << false << S::ok
                                      << QStringList{} << qint64(16);
    QTest::newRow("bare domain") << K::supportURL << QStringLiteral("acme.com/help") << blank << false << S::blocking
                                 << QStringList{QStringLiteral("blocking|Not a valid URL. Include https:// and a domain.")} << qint64(13);
    QTest::newRow("mail address") << K::supportURL << QStringLiteral("mailto:help@acme.com") << blank << false << S::blocking
                                  << QStringList{QStringLiteral("blocking|Not a valid URL. Include https:// and a domain.")} << qint64(20);
}

void TestListingRules::check()
{
    QFETCH(ListingFieldKey, key);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QFETCH(bool, firstVersion);
    QFETCH(FieldStatus, status);
    QFETCH(QStringList, notes);
    QFETCH(qint64, length);

    ListingContext context;
    // In a name row the value column holds the name itself, so the name column is not used.
    if (key != ListingFieldKey::name)
        context.values.insert(ListingFieldKey::name, name);
    context.values.insert(key, value);
    context.isFirstVersion = firstVersion;
    context.now = QDateTime(QDate(2025, 6, 15), QTime(12, 0));

    const FieldCheck result = ListingRules::check(key, context);
    // Notes are compared before the status, so a failing row shows the texts first, which say more
    // than a bare status.
    QCOMPARE(describe(result.notes), notes);
    QCOMPARE(result.status, status);
    QCOMPARE(result.length, length);
    QCOMPARE(result.key, key);
    // The limit in the result has to be the one in the field catalog, so the two can't drift
    // apart.
    QCOMPARE(result.limit, FieldCatalog::spec(key).limit);
    // Checking twice must give equal results that also hash alike. If either failed, the set would
    // hold two entries.
    QCOMPARE(QSet<FieldCheck>({result, ListingRules::check(key, context)}).size(), 1);
}

void TestListingRules::checkFollowsWhatItReads_data()
{
    // One field's text checked against two contexts that differ only in what else the check
    // reads; the note shows in the first context's verdict and not in the second's.
    QTest::addColumn<ListingFieldKey>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");  // the other field that differs, or "firstVersion" / "year"
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("note");

    using K = ListingFieldKey;
    // The text is the same as the first name, and with 23 characters it is too long for the length
    // note.
    QTest::newRow("subtitle and the name") << K::subtitle << QStringLiteral("Count every habit daily") << "name"
                                           << QStringLiteral("Count every habit daily") << QStringLiteral("Tally")
                                           << QStringLiteral("Repeats the name.");
    // habit and daily come from the first subtitle. With "Count things" nothing overlaps, because
    // "counter" and "count" are different words.
    QTest::newRow("keywords and the subtitle") << K::keywords << QStringLiteral("habit,daily,counter,log") << "subtitle"
                                               << QStringLiteral("Daily habit") << QStringLiteral("Count things")
                                               << QStringLiteral("already come from your name or subtitle");
    // The sentence has 14 characters and is repeated 30 times, which gives 420, so the description
    // is not short.
    QTest::newRow("description and the name") << K::description << (QStringLiteral("Tally counts. ").repeated(30)) << "name"
                                              << QStringLiteral("Tally") << QStringLiteral("Counter")
                                              << QStringLiteral("Opens with the app's name.");
    // The value is empty in both contexts; only the version flag decides whether notes are needed.
    QTest::newRow("what's new and the version") << K::whatsNew << QString() << "firstVersion" << QStringLiteral("false")
                                                << QStringLiteral("true") << QStringLiteral("needs release notes");
    // 2025 is old when the clock says 2026 and current when it says 2025.
    QTest::newRow("copyright and the year") << K::copyright << QStringLiteral("\u00A9 2025 Tally") << "year"
                                            << QStringLiteral("2026") << QStringLiteral("2025")
                                            << QStringLiteral("Still says 2025.");
}

void TestListingRules::checkFollowsWhatItReads()
{
    QFETCH(ListingFieldKey, key);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, note);

    // Builds a context in three layers: common defaults, then the text being checked, then the
    // part that differs. The differing value goes in last so that it can replace the default name
    // or subtitle.
    const auto context = [&](const QString &differing) {
        ListingContext c;
        c.values.insert(ListingFieldKey::name, QStringLiteral("Tally"));
        c.values.insert(ListingFieldKey::subtitle, QStringLiteral("Count things"));
        c.values.insert(key, value);
        c.now = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
        // "firstVersion" and "year" are not field names, so they must be caught before the last
        // branch, which expects a raw ListingFieldKey and reads the optional without testing it.
        if (field == u"firstVersion")
            c.isFirstVersion = differing == u"true";
        else if (field == u"year")
            c.now = QDateTime(QDate(differing.toInt(), 6, 15), QTime(12, 0));
        else
            c.values.insert(*fromRaw<ListingFieldKey>(field), differing);
        return c;
    };
    const auto notes = [&](const QString &differing) {
        return describe(ListingRules::check(key, context(differing)).notes).join(u'\n');
    };
    // Back and forth: neither verdict may stand in for the other.
    for (int round = 0; round < 2; ++round) {
        // The first context is asked again after the second, so a verdict remembered by key and
        // value alone would fail in one direction or the other.
        QVERIFY2(notes(first).contains(note), qPrintable(notes(first)));
        QVERIFY2(!notes(second).contains(note), qPrintable(notes(second)));
    }
}

void TestListingRules::keywordNotes_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QStringList>("notes");
    // One keyword for each kind of waste but two for noise, which fixes the order: indexed words,
    // noise, duplicates, spaces. The field uses 27 bytes, yet there is no note about unused bytes,
    // since that one is left for fields without waste.
    QTest::newRow("every waste, in order")
        << QStringLiteral("habit, best,free, yoga,yoga")
        << QStringList{QStringLiteral("needsWork|“habit” already come from your name or subtitle. Apple indexes those, so repeating them here is waste."),
                       QStringLiteral("needsWork|“best”, “free” are ignored or risky in the keyword field."),
                       QStringLiteral("needsWork|Duplicate: “yoga”. Each word only needs to appear once."),
                       QStringLiteral("needsWork|2 bytes spent on spaces after commas. Commas alone separate terms.")};
    // "yoga,mat" takes 8 bytes, which leaves 92.
    QTest::newRow("short but clean")
        << QStringLiteral("yoga,mat") << QStringList{QStringLiteral("needsWork|92 bytes unused. That's room for 2–3 more terms.")};
    // 42 + 1 + 42 is 85 bytes. The 15 that remain are not worth a note here, although the audit
    // findings do report a field of this size.
    QTest::newRow("85 bytes and clean") << (QString(42, u'a') + u',' + QString(42, u'b')) << QStringList{};
}

void TestListingRules::keywordNotes()
{
    QFETCH(QString, keywords);
    QFETCH(QStringList, notes);
    ListingContext context;
    // "Habit" is what makes the keyword habit a repeat in the first row. No time is set, as the
    // keyword rows don't depend on it.
    context.values.insert(ListingFieldKey::name, QStringLiteral("Habit"));
    context.values.insert(ListingFieldKey::keywords, keywords);
    QCOMPARE(describe(ListingRules::check(ListingFieldKey::keywords, context).notes), notes);
}

void TestListingRules::placeholderAndClaims_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<QString>("claim"); // empty: none
    QTest::newRow("todo with colon") << QStringLiteral("TODO: write this") << true << QString();
    QTest::newRow("todos is another word") << QStringLiteral("Todos for teams") << false << QString();
    QTest::newRow("lorem ipsum") << QStringLiteral("Lorem Ipsum dolor") << true << QString();
    QTest::newRow("your app name") << QStringLiteral("Your App Name") << true << QString();
    QTest::newRow("bestseller is not best") << QStringLiteral("Bestseller list") << false << QString();
    // "number one" is reported although "Free" stands earlier in the text, because the claims are
    // tried in a fixed order.
    QTest::newRow("number one before free") << QStringLiteral("Free, the number one planner") << false << QStringLiteral("number one");
    QTest::newRow("no. 1") << QStringLiteral("The No. 1 app") << false << QStringLiteral("no. 1");
    // The claim comes back in lower case, however it was typed.
    QTest::newRow("top-rated") << QStringLiteral("Top-Rated") << false << QStringLiteral("top-rated");
    // A claim that starts with "#" may follow a letter directly.
    QTest::newRow("hash needs no boundary") << QStringLiteral("App#1") << false << QStringLiteral("#1");
}

void TestListingRules::placeholderAndClaims()
{
    QFETCH(QString, text);
    QFETCH(bool, placeholder);
    QFETCH(QString, claim);
    QCOMPARE(looksLikePlaceholder(text), placeholder);
    // An empty claim column stands for no result at all, not for an empty string.
    QCOMPARE(claimWord(text), claim.isEmpty() ? std::nullopt : std::optional<QString>(claim));
}

void TestListingRules::statusOrder()
{
    // The order matters because a field takes the worst status among its notes. A new status has
    // to be placed by severity.
    QVERIFY(FieldStatus::ok < FieldStatus::needsWork);
    QVERIFY(FieldStatus::needsWork < FieldStatus::missing);
    QVERIFY(FieldStatus::missing < FieldStatus::blocking);
    QCOMPARE(rank(FieldStatus::blocking), 3);
    // Titles are for display and raw values for storage, so "Needs work" and "needsWork" must not
    // be mixed up.
    QCOMPARE(title(FieldStatus::needsWork), QStringLiteral("Needs work"));
    QCOMPARE(title(FieldStatus::ok), QStringLiteral("Ready"));
    QCOMPARE(fromRaw<FieldStatus>(u"needsWork"), std::optional(FieldStatus::needsWork));
    // Raw values are matched with their case, so "Blocking" gives nothing.
    QCOMPARE(fromRaw<FieldStatus>(u"Blocking"), std::nullopt);
}

void TestListingRules::readiness_data()
{
    QTest::addColumn<QList<FieldStatus>>("statuses");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qsizetype>("remaining");
    QTest::addColumn<QString>("summary");
    using S = FieldStatus;
    // A ready field counts 1 and one that needs work 0.6, so this is 10.6 / 11 = 0.9636, shown as
    // 96.
    QList<S> tenAndOne(10, S::ok);
    tenAndOne.append(S::needsWork);
    // With a single field left the summary says "field", not "fields".
    QTest::newRow("ten ready, one needs work") << tenAndOne << 96 << qsizetype(1) << QStringLiteral("96% ready. 1 field to go.");
    QTest::newRow("all ready") << QList<S>(11, S::ok) << 100 << qsizetype(0) << QStringLiteral("100% ready. Nothing left to fix.");
    // No statuses must give 0 and not divide by zero. The end of the summary depends only on the
    // remaining count, which is 0 here as well.
    QTest::newRow("empty") << QList<S>{} << 0 << qsizetype(0) << QStringLiteral("0% ready. Nothing left to fix.");
    // (1 + 0.6 + 0 + 0) / 4 = 0.4; two blocking-like rows count nothing.
    QTest::newRow("missing and blocking count nothing")
        << QList<S>{S::ok, S::needsWork, S::missing, S::blocking} << 40 << qsizetype(3) << QStringLiteral("40% ready. 3 fields to go.");
    // 5 of 8 ready: 62.5 exactly.
    QList<S> half{S::ok, S::ok, S::ok, S::missing, S::missing, S::missing, S::ok, S::ok};
    QTest::newRow("exact half rounds up") << half << 63 << qsizetype(3) << QStringLiteral("63% ready. 3 fields to go.");
}

void TestListingRules::readiness()
{
    QFETCH(QList<FieldStatus>, statuses);
    QFETCH(int, percent);
    QFETCH(qsizetype, remaining);
    QFETCH(QString, summary);
    const ListingReadiness readiness{statuses};
    QCOMPARE(readiness.percent(), percent);
    // Remaining counts each field that isn't ok. One that needs work is still to be done, even
    // though it adds to the percentage.
    QCOMPARE(readiness.remaining(), remaining);
    QCOMPARE(readiness.summary(), summary);
    // Rows without a blocking status must give 0 here too.
    QCOMPARE(readiness.count(FieldStatus::blocking), statuses.count(FieldStatus::blocking));
}

// The checks work on plain values, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestListingRules)
#include "tst_listingrules.moc"
