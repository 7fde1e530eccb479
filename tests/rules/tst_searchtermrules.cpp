/*
 * Checks which search-term findings the audit engine raises for a made-up listing and a made-up
 * market, and the exact texts they carry. Each test builds a market from terms and gap phrases,
 * passes it with the listing through run, and compares ids, points or wording. The table test
 * fixes the thresholds of the four rules for rank, demand, title terms and gaps, and the later
 * tests fix sorting, limits and phrasing. The rules all see the same terms, so the inputs are
 * chosen to keep the other rules quiet, and changing a number in one row can trigger a second
 * finding.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;
using Term = AuditInput::Market::Term;

namespace {

// The wording decides which terms count. "meditation" is in the default subtitle, which keeps the
// title-terms rule quiet when it is among the leading terms, while sleep, rain and ocean occur
// only in the keywords or description. Tests of the title rule pass another subtitle.
ListingContext zen(const QString &subtitle = QStringLiteral("Calm meditation sessions"))
{
    return context({
        {ListingFieldKey::name, QStringLiteral("Zen Timer: Focus")},
        {ListingFieldKey::subtitle, subtitle},
        {ListingFieldKey::keywords, QStringLiteral("sleep,sounds,rain,ocean,pomodoro")},
        {ListingFieldKey::description,
         QStringLiteral("Guided breathing, sleep stories, rain sounds and a pomodoro timer for deep work.")},
    });
}

// The lower-case storefront code comes back in upper case in the evidence, as "DE store" in
// rankTexts.
AuditInput::Market market(const QList<Term> &terms, const QStringList &gaps = {})
{
    AuditInput::Market m;
    m.storefront = QStringLiteral("de");
    m.terms = terms;
    m.gaps = gaps;
    return m;
}

QList<Finding> run(const AuditInput::Market &m, const ListingContext &c = zen())
{
    return AuditEngine::searchTermFindings(c, m, dates());
}

} // namespace

class TestSearchTermRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<AuditInput::Market>("market");
        QTest::addColumn<QStringList>("expected");
        const QStringList fiveGaps{"a b", "c d", "e f", "g h", "i j"};

        // Fewer than three terms silence all the rules, even the gap rule, although five gaps are
        // given here and three are enough in the next row.
        QTest::newRow("two terms: nothing at all")
            << market({term("meditation", 5), term("rain sounds", 5)}, fiveGaps) << QStringList();
        QTest::newRow("three terms, three gaps")
            << market({term("meditation", 50, 1), term("rain sounds", 50, 2), term("sleep", 50, 3)},
                      {"x", "y", "z"})
            << QStringList({"D-gaps:2"});
        // Term arguments are text, demand, rank and number of rival titles. Expected entries are
        // the finding's id and its points. One of three in the top 10 is below half and costs 4
        // points; none at all, as in the next row, costs 6.
        QTest::newRow("rank: 1 of 3 in the top 10")
            << market({term("meditation", 40, 3), term("sleep sounds", 30, 40), term("rain sounds", 50)})
            << QStringList({"D-rank:4"});
        QTest::newRow("rank: none in the top 10")
            << market({term("meditation", 40, 40), term("sleep sounds", 30), term("rain sounds", 21, 2)})
            << QStringList({"D-rank:6"});
        // Rain sounds has demand 24 and no rivals, too little to count as a target. That leaves
        // one of two in the top 10, exactly half, so nothing is raised. If it did count, one of
        // three would trigger the finding.
        QTest::newRow("rank: half is not fewer than half")
            << market({term("meditation", 40, 3), term("sleep sounds", 30, 12), term("rain sounds", 24, 50)})
            << QStringList();
        // Two rival titles are enough without high demand: sleep sounds has no known demand and
        // rain sounds only 24, yet both count, which makes it one of three.
        QTest::newRow("two rivals make a term matter")
            << market({term("meditation", 40, 3), term("sleep sounds", std::nullopt, 40, 2), term("rain sounds", 24, 50, 2)})
            << QStringList({"D-rank:4"});
        // Terms made up only of brand words are left out despite their high demand and poor ranks.
        // Just meditation remains, and it ranks third.
        QTest::newRow("brand terms are never targeted")
            << market({term("zen timer", 90, 50), term("Zen", 80, 60), term("meditation", 70, 3)}) << QStringList();
        QTest::newRow("a brand word with another word can be targeted")
            << market({term("zen sounds", 90, 50), term("sleep", 80, 60), term("meditation", 70, 3)})
            << QStringList({"D-rank:4"});
        QTest::newRow("terms missing from the listing are not targeted")
            << market({term("yoga mat", 90, 50), term("pilates", 80, 60), term("meditation", 70, 3)}) << QStringList();
        // Sleep is the only term with enough demand to be a target and it has no rank, yet no rank
        // finding appears: a single target is not enough for that rule. Two low terms out of three
        // trigger the demand finding.
        QTest::newRow("demand: 2 of 3 low")
            << market({term("meditation", 10), term("rain sounds", 19), term("sleep", 60)}) << QStringList({"D-demand:3"});
        QTest::newRow("demand: 20 is not low")
            << market({term("meditation", 10), term("rain sounds", 20), term("sleep", 60)}) << QStringList();
        // Exactly half low is enough here, unlike in the rank rule. The title rule fires as well,
        // because it looks only at the three terms with the highest demand: ocean, sleep and rain
        // sounds. Meditation is in the subtitle but comes fourth.
        QTest::newRow("demand: 2 of 4 low")
            << market({term("meditation", 10), term("rain sounds", 15), term("sleep", 60, 1), term("ocean", 70, 2)})
            << QStringList({"D-demand:3", "D-title-terms:4"});
        // Meditation is in the subtitle but has no known demand, so it can't be a leading term and
        // doesn't suppress the finding. The next row shows that a single term with known demand is
        // too few for this rule.
        QTest::newRow("title terms: leaders not in name or subtitle")
            << market({term("sleep sounds", 80, 1), term("rain sounds", 70, 2), term("meditation", std::nullopt)})
            << QStringList({"D-title-terms:4"});
        QTest::newRow("title terms: one known demand")
            << market({term("sleep sounds", 80, 1), term("rain sounds", std::nullopt), term("ocean", std::nullopt)})
            << QStringList();
    }

    void findings()
    {
        QFETCH(AuditInput::Market, market);
        QFETCH(QStringList, expected);
        const auto found = run(market);
        // Compares order as well as content, so the engine must return the demand finding before
        // the title one when both apply.
        QCOMPARE(idsWithPoints(found), expected);
        for (const Finding &f : found) {
            QCOMPARE(f.type, FindingType::opportunity);
            QCOMPARE(f.category, ScoreCategory::discoverability);
            QVERIFY(f.fixLabel && !f.hold);
        }
    }

    void absentMarket()
    {
        // No market data at all is a normal case and gives no findings, not an error.
        QVERIFY(AuditEngine::searchTermFindings(zen(), std::nullopt, dates()).isEmpty());
    }

    void titleTermsSuppressedBySubtitle()
    {
        // One leading term in the subtitle is enough to suppress the finding, although rain sounds
        // is still missing there. The match ignores case and treats singular and plural alike:
        // "sleep sound" is found in "Sleep sounds for calm".
        const auto m = market({term("sleep sound", 80, 1), term("rain sounds", 70, 2), term("meditation", 5)});
        QVERIFY(run(m, zen(QStringLiteral("Sleep sounds for calm"))).isEmpty());
        QVERIFY(run(m, zen(QStringLiteral("Sleep sound for calm"))).isEmpty());
    }

    void rankTexts()
    {
        // The three terms cover the optional parts of an evidence line. An unknown demand is left
        // out and sorts as 0, an unknown rank reads "not in top 200", and the rival part
        // disappears when there are none.
        const auto found = run(market({term("meditation", 40, 7, 1), term("sleep sounds", std::nullopt, std::nullopt, 3),
                                       term("rain sounds", 30, 40)}));
        QCOMPARE(found.size(), 1);
        const Finding &f = found.first();
        QCOMPARE(f.title, QStringLiteral("Top 10 for 1 of 3 phrases that matter"));
        // Sorted by rivals × 15 + demand: 55, 45, 30.
        QCOMPARE(f.evidence, QStringList({"\u201Cmeditation\u201D: #7 \u00B7 demand 40 \u00B7 in 1 rival title",
                                          "\u201Csleep sounds\u201D: not in top 200 \u00B7 in 3 rival titles",
                                          "\u201Crain sounds\u201D: #40 \u00B7 demand 30",
                                          "Observed in the DE store, 4 May 2026"}));
        QCOMPARE(f.area, QStringLiteral("Search rank"));
        QCOMPARE(f.fixLabel, QStringLiteral("Review keywords"));
        QCOMPARE(f.target, EditTarget::keywordResearch());
    }

    void hugeRivalCountsSortFirst()
    {
        // 200000000 × 15 is 3000000000, beyond the 32-bit limit of 2147483647. Wrapped, it would
        // turn negative and sort last, so the sort value needs a wider type or a limit.
        const auto found = run(market({term("meditation", 50, 40, 2), term("sleep sounds", 0, 40, 200000000),
                                       term("rain sounds", 30, 40)}));
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().evidence.first().startsWith(QStringLiteral("\u201Csleep sounds\u201D")));
    }

    void demandAndTitleTexts()
    {
        const auto demand = run(market({term("meditation", 10), term("rain sounds", 19), term("sleep", 60)}));
        QCOMPARE(demand.first().title, QStringLiteral("2 of 3 terms show little search demand"));
        QCOMPARE(demand.first().evidence, QStringList({"\u201Cmeditation\u201D: demand 10/100 (estimate)",
                                                       "\u201Crain sounds\u201D: demand 19/100 (estimate)"}));

        // Only the three highest demands are named, in falling order: 90, 80 and 75. Rain sounds,
        // with 70, is left out of both the detail and the evidence.
        const auto title = run(market({term("sleep sounds", 80, 1), term("rain sounds", 70, 2), term("ocean", 75, 2),
                                       term("pomodoro", 90, 3)}),
                               zen(QStringLiteral("Calm breathing sessions")));
        const Finding *f = find(title, "D-title-terms");
        QVERIFY(f);
        QCOMPARE(f->detail, QStringLiteral("The name and subtitle carry the most ranking weight. Work at least one of "
                                           "your highest-demand searches into them: \u201Cpomodoro\u201D, "
                                           "\u201Csleep sounds\u201D, \u201Cocean\u201D."));
        QCOMPARE(f->evidence, QStringList({"\u201Cpomodoro\u201D: demand 90/100", "\u201Csleep sounds\u201D: demand 80/100",
                                           "\u201Cocean\u201D: demand 75/100"}));
        QCOMPARE(f->target, EditTarget::field(ListingFieldKey::subtitle));
    }

    void gapTexts()
    {
        QStringList gaps;
        for (int i = 0; i < 15; ++i)
            gaps << QStringLiteral("gap %1").arg(i);
        // One gap matches two terms that differ only in case. Its evidence shows 44, from the
        // first of them, and not 10. Gaps without a matching term are listed without a demand.
        gaps[1] = QStringLiteral("white noise");
        const auto found = run(market({term("White Noise", 44), term("white noise", 10), term("sleep", std::nullopt)}, gaps));
        const Finding *f = find(found, "D-gaps");
        QCOMPARE(f->title, QStringLiteral("15 phrases rivals use that you don't"));
        // The evidence stops at 12 entries while the title still counts all 15.
        QCOMPARE(f->evidence.size(), 12);
        QCOMPARE(f->evidence.at(0), QStringLiteral("\u201Cgap 0\u201D"));
        QCOMPARE(f->evidence.at(1), QStringLiteral("\u201Cwhite noise\u201D \u00B7 demand 44"));
    }
};

QTEST_GUILESS_MAIN(TestSearchTermRules)
#include "tst_searchtermrules.moc"
