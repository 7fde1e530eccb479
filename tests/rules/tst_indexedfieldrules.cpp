/*
 * Checks the findings that AuditEngine::indexedFieldFindings() raises for the name, subtitle,
 * keyword field and category. Contexts come from the shared fixtures: goodContext() raises
 * nothing, and withValues() replaces single fields in it, so a row's findings come from the fields
 * it names. The table test compares ids and points in order, and the later tests pin the titles,
 * evidence and fix labels. Several rows sit on both sides of a threshold, so their texts are
 * counted to the character or byte and can't be reworded freely.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

namespace {

// Fields not named in changes keep their good values. An empty string replaces a value and doesn't
// remove the key.
ListingContext withValues(const QHash<ListingFieldKey, QString> &changes)
{
    ListingContext c = goodContext();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        c.values[it.key()] = it.value();
    return c;
}

} // namespace

class TestIndexedFieldRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<ListingContext>("context");
        // The order of the ids counts too, because the lists are compared as they stand.
        QTest::addColumn<QStringList>("expected");  // "id:points"

        QTest::newRow("good listing") << goodContext() << QStringList();
        // An empty listing is charged for the subtitle alone; an empty name, keyword field or
        // category raises nothing here.
        QTest::newRow("no values at all") << context({}) << QStringList({"D-subtitle-empty:4"});
        QTest::newRow("claim in the name") << withValues({{ListingFieldKey::name, "Best Timer"}})
                                           << QStringList({"D-claim:2"});
        // Claim words need word boundaries, so "best" is not found inside "Bestseller". The next
        // row shows that "#1" needs none and matches in "#1timer".
        QTest::newRow("Bestseller is not best") << withValues({{ListingFieldKey::name, "Bestseller Timer"}})
                                                << QStringList();
        QTest::newRow("#1 as plain text") << withValues({{ListingFieldKey::name, "#1timer"}}) << QStringList({"D-claim:2"});
        QTest::newRow("claim in the subtitle") << withValues({{ListingFieldKey::subtitle, "The top-rated posture guide"}})
                                               << QStringList({"D-claim:2"});
        // Spaces alone count as empty, which costs 4 points and not the 2 of a short subtitle.
        QTest::newRow("subtitle of spaces")
            << withValues({{ListingFieldKey::subtitle, "   "}}) << QStringList({"D-subtitle-empty:4"});
        QTest::newRow("subtitle of 17 characters")
            << withValues({{ListingFieldKey::subtitle, "Yoga for the hips"}}) << QStringList({"D-subtitle-short:2"});
        QTest::newRow("subtitle of 18 characters")
            << withValues({{ListingFieldKey::subtitle, "Yoga for the hips!"}}) << QStringList();
        // Sixteen characters plus a space at each end make 18, which is past the limit of 17: the
        // length is taken before trimming.
        QTest::newRow("spaces count toward 17")
            << withValues({{ListingFieldKey::subtitle, " Yoga for the hip "}}) << QStringList();
        // Case and punctuation are ignored when comparing with the name. At 13 characters the
        // subtitle is short as well, so both findings appear, the short one first.
        QTest::newRow("subtitle repeats the name")
            << withValues({{ListingFieldKey::name, "Sleep Timer"}, {ListingFieldKey::subtitle, "sleep, timer!"}})
            << QStringList({"D-subtitle-short:2", "D-subtitle-repeat:2"});
        QTest::newRow("word order matters")
            << withValues({{ListingFieldKey::name, "Sleep Timer"}, {ListingFieldKey::subtitle, "Timer Sleep"}})
            << QStringList({"D-subtitle-short:2"});
        // yoga is already indexed through the good listing: 4 bytes plus a comma make 5.
        QTest::newRow("5 bytes wasted")
            << withValues({{ListingFieldKey::keywords, "pilates,stretching,mobility,flexibility,balance,core,workout,"
                                                        "strength,cardio,wellness,yoga"}})
            << QStringList({"D-keywords-waste:1"});
        // yoga (5), coach (6) and and (4) make 15 bytes, the last amount shown to cost 1 point.
        QTest::newRow("15 bytes wasted")
            << withValues({{ListingFieldKey::keywords, "pilates,stretching,mobility,flexibility,balance,core,workout,"
                                                        "strength,cardio,wellness,yoga,coach,and"}})
            << QStringList({"D-keywords-waste:1"});
        // The space before "and" is the 16th wasted byte and lifts the cost to 2. The field is now
        // 101 bytes long, yet being over the limit raises no finding of its own here.
        QTest::newRow("16 bytes wasted")
            << withValues({{ListingFieldKey::keywords, "pilates,stretching,mobility,flexibility,balance,core,workout,"
                                                        "strength,cardio,wellness,yoga,coach, and"}})
            << QStringList({"D-keywords-waste:2"});
        QTest::newRow("waste capped at 6")
            << withValues({{ListingFieldKey::keywords, "a,an,the,and,for,of,app,apps,best,free,top,new,iphone,ipad,"
                                                        "daily,yoga,posture,coach,and,the,a,an,of,for,apps,app,free,best"}})
            << QStringList({"D-keywords-waste:6"});
        // The terms add up to exactly 85 bytes, commas included. One more letter in the next row
        // gives 86 and ends the finding. ListingRules stays silent at 85 bytes, so the two checks
        // don't share this threshold.
        QTest::newRow("85 bytes used")
            << withValues({{ListingFieldKey::keywords, "pilates,stretching,mobility,flexibility,balance,core,workout,"
                                                        "strength,cardio,wellness"}})
            << QStringList({"D-keywords-unused:2"});
        QTest::newRow("86 bytes used")
            << withValues({{ListingFieldKey::keywords, "pilates,stretching,mobility,flexibility,balance,core,workout,"
                                                        "strength,cardio,wellnessx"}})
            << QStringList();
        // An empty field is not reported as 100 unused bytes.
        QTest::newRow("empty keyword field") << withValues({{ListingFieldKey::keywords, ""}}) << QStringList();
        // One category name without a second costs a point, while an empty category costs nothing.
        QTest::newRow("no secondary category")
            << withValues({{ListingFieldKey::category, "Health & Fitness"}}) << QStringList({"D-secondary-category:1"});
        QTest::newRow("empty category") << withValues({{ListingFieldKey::category, ""}}) << QStringList();
    }

    void findings()
    {
        QFETCH(ListingContext, context);
        QFETCH(QStringList, expected);
        const auto found = AuditEngine::indexedFieldFindings(context);
        QCOMPARE(idsWithPoints(found), expected);
        // Holds for all findings of this function, whichever field they come from: none is
        // blocking, and none carries a hold, a fix reason or a concession.
        for (const Finding &f : found) {
            QCOMPARE(f.type, FindingType::opportunity);
            QCOMPARE(f.category, ScoreCategory::discoverability);
            QCOMPARE(f.confidence, Confidence::high);
            QVERIFY(!f.hold && !f.fixReason && !f.concession);
        }
    }

    void claimTexts()
    {
        // "Free" stands first in the name, yet "best" is reported: the order of the claim words
        // decides, not their place in the text. One claim finding is raised, not one per word.
        const auto found = AuditEngine::indexedFieldFindings(
            withValues({{ListingFieldKey::name, "Free Best Timer"}}));
        const Finding &f = found.first();
        QCOMPARE(f.title, QStringLiteral("\u201Cbest\u201D in the name or subtitle"));
        QCOMPARE(f.evidence, QStringList({"Found \u201Cbest\u201D"}));
        QCOMPARE(f.area, QStringLiteral("Name"));
        QCOMPARE(f.fixLabel, QStringLiteral("Remove it"));
        QCOMPARE(f.target, EditTarget::field(ListingFieldKey::name));
    }

    void subtitleTexts()
    {
        const auto empty = AuditEngine::indexedFieldFindings(context({}));
        QCOMPARE(empty.first().evidence, QStringList({"Subtitle: empty", "30 indexed characters unused"}));
        QCOMPARE(empty.first().fixLabel, QStringLiteral("Write one"));
        const auto shortOne = AuditEngine::indexedFieldFindings(withValues({{ListingFieldKey::subtitle, "Yoga for the hips"}}));
        QCOMPARE(shortOne.first().detail, QStringLiteral("17 / 30 characters. The rest is indexed search space."));
        QCOMPARE(shortOne.first().evidence, QStringList({"17 / 30 characters used"}));
        // Only the empty subtitle offers a fix label; a short one has none.
        QVERIFY(!shortOne.first().fixLabel);
    }

    void keywordTexts()
    {
        // The name and subtitle are replaced too, so that yoga is the one keyword they already
        // cover.
        const auto found = AuditEngine::indexedFieldFindings(withValues({
            {ListingFieldKey::name, "Stretchly"},
            {ListingFieldKey::subtitle, "Yoga coach for the back"},
            {ListingFieldKey::keywords, "yoga, free,pilates,pilates"},
        }));
        const Finding *waste = find(found, "D-keywords-waste");
        // yoga (5) + free (5) + pilates (8) + one space = 19 bytes.
        QCOMPARE(waste->title, QStringLiteral("Keyword field wastes 19 bytes"));
        QCOMPARE(waste->points, 2);
        // The second pilates counts towards the 19 bytes but has no evidence line of its own. All
        // 26 bytes of the text count as used, wasted ones included.
        QCOMPARE(waste->evidence, QStringList({"26 / 100 bytes used \u00B7 19 wasted", "Already indexed: yoga",
                                               "Ignored or risky: free"}));
        // Waste and unused room are separate findings and can appear together: 100 - 26 leaves 74.
        const Finding *unused = find(found, "D-keywords-unused");
        QCOMPARE(unused->title, QStringLiteral("74 keyword bytes unused"));
        QCOMPARE(unused->evidence, QStringList({"26 / 100 bytes"}));
    }
};

QTEST_GUILESS_MAIN(TestIndexedFieldRules)
#include "tst_indexedfieldrules.moc"
