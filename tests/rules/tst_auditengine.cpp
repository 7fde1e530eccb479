/*
 * Checks how a store listing is scored, by running AuditEngine on inputs built from AuditFixtures
 * and comparing findings, order, points and category scores with fixed values. The good input is
 * the baseline: it draws no finding, so a test that adds findings or changes one part sees the
 * effect of that alone. Findings are sorted, cut to the budget of their category and sorted again;
 * what blocking findings and opportunities leave of a budget is what the category earns. The last
 * test runs a whole listing, where the rule families meet.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

namespace {

// Sets the four fields that sorting and capping are tested with; the others, such as title and
// evidence, keep their defaults.
Finding make(const QString &id, FindingType type, ScoreCategory category, int points)
{
    Finding f;
    f.id = id;
    f.type = type;
    f.category = category;
    f.points = points;
    return f;
}

// Turns "R-a:5" into a finding with id R-a and 5 points, the same form idsWithPoints() gives, so a
// row can state input and result alike. Each spec needs its colon, because at(1) must find a
// second part. Points that are not a number become 0 through toInt().
QList<Finding> toFindings(const QStringList &specs, FindingType type, ScoreCategory category)
{
    QList<Finding> out;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(u':');
        out << make(parts.at(0), type, category, parts.at(1).toInt());
    }
    return out;
}

} // namespace

class TestAuditEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goodListingScoresFull()
    {
        const Scorecard card = AuditEngine::run(goodInput(), {}, dates());
        QCOMPARE(ids(card.findings), QStringList());
        // These are the full budgets, 30 + 35 + 20 + 10 + 5 = 100. The other expected scores are
        // counted down from them, so a fixture change that draws a finding upsets those tests too.
        QCOMPARE(card.earned.value(ScoreCategory::discoverability), 30);
        QCOMPARE(card.earned.value(ScoreCategory::conversion), 35);
        QCOMPARE(card.earned.value(ScoreCategory::readiness), 20);
        QCOMPARE(card.earned.value(ScoreCategory::localization), 10);
        QCOMPARE(card.earned.value(ScoreCategory::measurement), 5);
        QCOMPARE(card.score(), 100);
        QCOMPARE(card.auditedAt, now());
        QVERIFY(card.log.isEmpty() && card.skipped.isEmpty() && !card.categoryRecommendation);
    }

    void sortOrder()
    {
        // Type comes first: the experiment is last despite its 9 points. Within a type more points
        // go first, so O-c with 7 precedes the two with 6. R-a and R-b are equal in all but the
        // id, which decides between them. They are passed in the wrong order, so a sort that
        // merely kept ties in place would fail.
        const QList<Finding> sorted = AuditEngine::sortFindings({
            make("O-b", FindingType::opportunity, ScoreCategory::conversion, 6),
            make("E", FindingType::experiment, ScoreCategory::conversion, 9),
            make("R-b", FindingType::blocking, ScoreCategory::readiness, 1),
            make("R-a", FindingType::blocking, ScoreCategory::readiness, 1),
            make("O-a", FindingType::opportunity, ScoreCategory::discoverability, 6),
            make("O-c", FindingType::opportunity, ScoreCategory::discoverability, 7),
        });
        QCOMPARE(ids(sorted), QStringList({"R-a", "R-b", "O-c", "O-a", "O-b", "E"}));
    }

    void capping_data()
    {
        QTest::addColumn<QList<Finding>>("findings");
        QTest::addColumn<QStringList>("capped");
        QTest::addColumn<int>("earnedReadiness");
        QTest::addColumn<int>("earnedConversion");
        QTest::addColumn<int>("earnedDiscoverability");

        // 5 + 5 + 4 + 3 + 3 uses up the 20 points of readiness. R-f gets 0 but stays in the list,
        // so a finding is not lost when its budget is gone.
        QTest::newRow("readiness budget runs out")
            << toFindings({"R-a:5", "R-b:5", "R-c:4", "R-d:3", "R-e:3", "R-f:3"}, FindingType::blocking,
                          ScoreCategory::readiness)
            << QStringList({"R-a:5", "R-b:5", "R-c:4", "R-d:3", "R-e:3", "R-f:0"}) << 0 << 35 << 30;

        QList<Finding> experimentKeeps = toFindings({"C-a:30"}, FindingType::opportunity, ScoreCategory::conversion);
        // C-a leaves 5 of the 35 conversion points. The experiment fits with its 4, yet 5 are
        // still earned: an experiment is limited by the budget without lowering the score.
        experimentKeeps << make("C-x", FindingType::experiment, ScoreCategory::conversion, 4);
        QTest::newRow("experiment keeps what is left") << experimentKeeps << QStringList({"C-a:30", "C-x:4"}) << 20 << 5
                                                       << 30;

        QList<Finding> experimentCut = toFindings({"C-a:33"}, FindingType::opportunity, ScoreCategory::conversion);
        // Here just 2 points are left, so the experiment drops from 4 to 2 and the category still
        // earns 2.
        experimentCut << make("C-x", FindingType::experiment, ScoreCategory::conversion, 4);
        QTest::newRow("experiment gets the rest") << experimentCut << QStringList({"C-a:33", "C-x:2"}) << 20 << 2 << 30;

        // Capping lowers the discoverability opportunity to 2, so the second sort moves it behind the 5.
        QList<Finding> resort = toFindings({"D-a:14", "D-b:14"}, FindingType::blocking, ScoreCategory::discoverability);
        resort << make("D-o", FindingType::opportunity, ScoreCategory::discoverability, 6)
               << make("C-o", FindingType::opportunity, ScoreCategory::conversion, 5);
        QTest::newRow("second sort after the cap") << resort << QStringList({"D-a:14", "D-b:14", "C-o:5", "D-o:2"}) << 20
                                                   << 30 << 0;

        // Findings are not merged by id: 3 + 3 comes off the budget and leaves 14.
        QList<Finding> shared = toFindings({"R-x:3"}, FindingType::blocking, ScoreCategory::readiness);
        shared << make("R-x", FindingType::blocking, ScoreCategory::readiness, 3);
        QTest::newRow("same id twice both take budget") << shared << QStringList({"R-x:3", "R-x:3"}) << 14 << 35 << 30;
    }

    void capping()
    {
        QFETCH(QList<Finding>, findings);
        QFETCH(QStringList, capped);
        QFETCH(int, earnedReadiness);
        QFETCH(int, earnedConversion);
        QFETCH(int, earnedDiscoverability);
        // The good input draws no rule finding, so the extras are all there is.
        const Scorecard card = AuditEngine::run(goodInput(), findings, dates());
        QCOMPARE(idsWithPoints(card.findings), capped);
        QCOMPARE(card.earned.value(ScoreCategory::readiness), earnedReadiness);
        QCOMPARE(card.earned.value(ScoreCategory::conversion), earnedConversion);
        QCOMPARE(card.earned.value(ScoreCategory::discoverability), earnedDiscoverability);
        // Earned points and the points still to win add up to 100 in each row. In the first
        // experiment row 70 are earned and C-a has 30; the 4 of the experiment do not raise the
        // sum.
        QCOMPARE(card.potential(), 100);
    }

    // Extra findings come from stored JSON, so any int may arrive as points.
    void extremeNegativePointsDoNotWrapTheBudget()
    {
        const int lowest = std::numeric_limits<int>::min();
        const QList<Finding> extras{make("R-neg", FindingType::blocking, ScoreCategory::readiness, lowest),
                                    make("R-o", FindingType::opportunity, ScoreCategory::readiness, 5)};
        const Scorecard card = AuditEngine::run(goodInput(), extras, dates());
        // The finding keeps its own points even when they are negative, and R-o, which comes after
        // it, is not cut.
        QCOMPARE(idsWithPoints(card.findings),
                 QStringList({"R-neg:-2147483648", "R-o:5"}));
        // 20 + 2147483648 - 5 is 2147483663, above the largest int, so the result is held at
        // 2147483647. Limiting it right after R-neg and then taking off 5 would give 2147483642,
        // so the order of these steps matters.
        QCOMPARE(card.earned.value(ScoreCategory::readiness), std::numeric_limits<int>::max());
        // points() stays within the budget of 20, whatever the earned value holds.
        QCOMPARE(card.points(ScoreCategory::readiness), 20);
    }

    void missingPrimaryLocaleAuditsAnEmptyContext()
    {
        AuditInput input = goodInput();
        // The good input has no en-GB locale. The audit then treats the primary listing as empty
        // instead of falling back to another locale.
        input.primaryLocale = QStringLiteral("en-GB");
        const Scorecard card = AuditEngine::run(input, {}, dates());
        const QStringList found = ids(card.findings);
        // The empty context may draw more findings than these, so the test asks for single ids and
        // not for the whole list.
        QVERIFY(found.contains("R-missing-name"));
        QVERIFY(found.contains("R-category"));
        QVERIFY(found.contains("D-subtitle-empty"));
        // Every locale is now secondary and complete, so none is reported.
        QVERIFY(!found.contains("L-de-DE"));
    }

    void bareInputAuditsAsAnEmptyListing()
    {
        // The screenshots are nullopt here, which means unknown and is not the same as an empty
        // list.
        const AuditInput input(QStringLiteral("en-US"), {}, QStringLiteral("anything"), std::nullopt, {}, std::nullopt,
                               std::nullopt, now());
        QVERIFY(!input.downloadShare && !input.devices);
        const Scorecard card = AuditEngine::run(input, {}, dates());
        // Unknown data must not be reported as a failing: without screenshots, code facts or
        // market data, their findings stay away.
        for (const Finding &f : card.findings) {
            QVERIFY2(!f.id.startsWith(QLatin1String("R-shots")) && !f.id.startsWith(QLatin1String("C-shots"))
                         && !f.id.startsWith(QLatin1String("R-code")),
                     qPrintable(f.id));
            QVERIFY(f.id != QLatin1String("D-rank") && f.id != QLatin1String("D-gaps"));
        }
        // The audit time is the one handed in with the input.
        QCOMPARE(card.auditedAt, now());
        QVERIFY(card.score() >= 0 && card.score() <= 100);
    }

    void shotEquality()
    {
        const AuditInput::Shot a = shot("en-US", "APP_IPHONE_67", 1320, 2868, 0);
        AuditInput::Shot b = a;
        QCOMPARE(a, b);
        // Equal values need equal hashes, or a QSet or QHash could hold the same shot twice.
        QCOMPARE(qHash(a), qHash(b));
        b.order = 1;
        QVERIFY(a != b);
        // Back to an exact copy, so the hash is the one field that differs in the next check.
        b = a;
        b.sha256 = QString();
        QVERIFY(a != b);  // an absent hash differs from every present one
    }

    void systemDateFormatWritesSomething()
    {
        // What the system format writes depends on the machine, so no exact text is expected: the
        // year has to appear, and the form with the time has to be longer.
        const AuditDateFormat &system = AuditDateFormat::system();
        QVERIFY(system.abbreviatedDate(now()).contains(QStringLiteral("2026")));
        QVERIFY(system.abbreviatedDateTime(now()).size() > system.abbreviatedDate(now()).size());
    }

    void codeFamilyOnlyWithCodeFacts()
    {
        AuditInput input = goodInput();
        AuditInput::Code code;
        code.encryptionUndeclared = true;
        // The flag is set in a local value that is not part of the input yet, so the first run
        // must stay silent. Assigning it to input.code is what turns the rule on.
        QVERIFY(!ids(AuditEngine::run(input, {}, dates()).findings).contains("R-code-encryption"));
        input.code = code;
        QVERIFY(ids(AuditEngine::run(input, {}, dates()).findings).contains("R-code-encryption"));
    }

    void termAppears_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("rivals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("appears");
        // Plural and singular count as the same word, but "tracking" and "tracker" do not. With
        // one rival both words of the term must be in the text.
        QTest::newRow("plural folds") << "habit tracker" << 1 << "Simple habits tracker" << true;
        QTest::newRow("tracking is not tracker") << "habit tracker" << 1 << "Tracking habits" << false;
        // Same term and text as the row above. With two rivals "habit" alone is enough, so the
        // number of rivals decides how strict the match is.
        QTest::newRow("two rivals, one word suffices") << "habit tracker" << 2 << "Tracking habits" << true;
        // A term made of one generic word never counts, even if the text is the same word and many
        // rivals use it. The next row shows that the plural is folded before this is decided.
        QTest::newRow("generic one-word term") << "apps" << 5 << "apps" << false;
        QTest::newRow("generic after folding") << "Games" << 0 << "games galore" << false;
        QTest::newRow("no words") << "  !! " << 3 << "anything" << false;
        QTest::newRow("text without words") << "habit" << 3 << "-- ..." << false;
        QTest::newRow("accents fold") << "cafe finder" << 0 << "Caf\u00E9 Finder" << true;
        // A generic word does not rule out a term that has more words.
        QTest::newRow("generic word inside a longer term") << "photo editor" << 0 << "Photo editor pro" << true;
    }

    void termAppears()
    {
        QFETCH(QString, term);
        QFETCH(int, rivals);
        QFETCH(QString, text);
        QFETCH(bool, appears);
        // Inside the class the plain name would find this slot, so :: is needed to reach the free
        // functions.
        QCOMPARE(::termAppears(term, rivals, text), appears);
        // The overload for a market term takes the rivals from its last field and has to agree
        // with the plain form on each row.
        QCOMPARE(::termAppears(AuditInput::Market::Term{term, std::nullopt, 0, std::nullopt, rivals}, text), appears);
    }

    // A realistic listing: two locales, ten screenshots of one size, no market data. Any change in a
    // family's order, points or budget shows here.
    void wholeAudit()
    {
        const ListingContext english = context({
            {ListingFieldKey::name, QStringLiteral("Zen Timer: Focus")},
            {ListingFieldKey::subtitle, QStringLiteral("Meditation & breathing coach")},
            {ListingFieldKey::keywords, QStringLiteral("meditation,calm,sleep,focus,breathe,mindfulness,relax,timer")},
            {ListingFieldKey::category, QStringLiteral("Health & Fitness")},
            {ListingFieldKey::promotionalText, QString()},
            {ListingFieldKey::description, QStringLiteral("Breathe, focus and unwind with guided sessions. ").repeated(8)},
            {ListingFieldKey::whatsNew, QStringLiteral("Bug fixes and improvements.")},
            {ListingFieldKey::supportURL, QStringLiteral("https://zentimer.example/support")},
            {ListingFieldKey::privacyPolicyURL, QStringLiteral("https://zentimer.example/privacy")},
            {ListingFieldKey::marketingURL, QString()},
            {ListingFieldKey::copyright, QStringLiteral("2026 Zen Labs")},
        });
        const ListingContext german = context({{ListingFieldKey::name, QStringLiteral("Zen Timer")}});
        QList<AuditInput::Shot> shots;
        // The ten share one wrong size but differ in order and hash, so they are not copies of
        // each other.
        for (int i = 0; i < 10; ++i)
            shots << shot(QStringLiteral("en-US"), QStringLiteral("APP_IPHONE_67"), 1242, 2208, i,
                          QStringLiteral("hash-%1").arg(i));
        // Looked up by the exact URL text, so a key has to match the listing field. Support is
        // reachable and draws nothing; privacy fails and draws one finding.
        const QHash<QString, AuditInput::LinkHealth> health{
            {QStringLiteral("https://zentimer.example/support"), {true, QStringLiteral("HTTP 200 \u00B7 HTTPS \u00B7 80 ms")}},
            {QStringLiteral("https://zentimer.example/privacy"), {false, QStringLiteral("HTTP 404 \u00B7 HTTPS \u00B7 120 ms")}},
        };
        const AuditInput input(QStringLiteral("en-US"), {{QStringLiteral("en-US"), english}, {QStringLiteral("de-DE"), german}},
                               QStringLiteral("iOS"), shots, health, std::nullopt, std::nullopt, now());

        const Scorecard card = AuditEngine::run(input, {}, dates());
        // Blocking findings lead, so R-url with 3 points stands before L-de-DE with 4. The rest
        // goes down by points.
        QCOMPARE(idsWithPoints(card.findings),
                 QStringList({"R-shots-size:4", "R-url-privacyPolicyURL:3", "L-de-DE:4", "L-es-mx:4", "C-promo:2",
                              "D-keywords-unused:2", "D-keywords-waste:2", "M-baseline:2", "C-whatsnew:1",
                              "D-secondary-category:1"}));
        // Each score is the budget less its findings: 30 - 2 - 2 - 1 = 25, 35 - 2 - 1 = 32, 20 - 4
        // - 3 = 13, 10 - 4 - 4 = 2 and 5 - 2 = 3, which adds up to 75. The two things in the
        // headline are the two R findings.
        QCOMPARE(card.earned.value(ScoreCategory::discoverability), 25);
        QCOMPARE(card.earned.value(ScoreCategory::conversion), 32);
        QCOMPARE(card.earned.value(ScoreCategory::readiness), 13);
        QCOMPARE(card.earned.value(ScoreCategory::localization), 2);
        QCOMPARE(card.earned.value(ScoreCategory::measurement), 3);
        QCOMPARE(card.score(), 75);
        QCOMPARE(card.headline(), QStringLiteral("75, with 2 things to fix before you ship."));

        // find() returns a pointer that is used without a check. That relies on the id list above
        // having matched, since a failed QCOMPARE ends the test there.
        const Finding *size = find(card.findings, "R-shots-size");
        QCOMPARE(size->title, QStringLiteral("10 iPhone 6.9\u2033 screenshots are the wrong size"));
        const Finding *url = find(card.findings, "R-url-privacyPolicyURL");
        QCOMPARE(url->title, QStringLiteral("Privacy policy URL returns HTTP 404"));
        // The time in the text comes from the fixed audit time and the format given by dates(), so
        // it does not vary with the machine.
        QCOMPARE(url->evidence, QStringList({"HTTP 404 \u00B7 HTTPS \u00B7 120 ms \u00B7 checked 4 May 2026 09:30"}));
        QCOMPARE(find(card.findings, "L-de-DE")->title, QStringLiteral("de-DE is missing description, keyword field, subtitle"));
        // The keyword field has 59 bytes. meditation, focus and timer are already in the name or
        // subtitle: 10 + 5 + 5 letters and a comma each make 23. "breathe" is not counted,
        // although the subtitle has "breathing".
        QCOMPARE(find(card.findings, "D-keywords-waste")->evidence,
                 QStringList({"59 / 100 bytes used \u00B7 23 wasted", "Already indexed: meditation, focus, timer"}));
    }
};

QTEST_GUILESS_MAIN(TestAuditEngine)
#include "tst_auditengine.moc"
