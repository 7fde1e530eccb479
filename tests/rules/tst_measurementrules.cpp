/*
 * Checks the two findings of AuditEngine::measurementFindings: M-baseline, when there is no market
 * data with terms, and M-terms, when the keyword field holds fewer than five terms. findings()
 * builds the market from a plain number in each row, and texts() pins wording and targets with
 * both findings present.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

class TestMeasurementRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<int>("marketTerms");  // -1: no market
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no market, empty keywords") << "" << -1 << QStringList({"M-baseline:2", "M-terms:3"});
        // A market that exists but has no terms counts the same as no market at all: M-baseline
        // stays.
        QTest::newRow("market without terms") << "a,b,c,d,e" << 0 << QStringList({"M-baseline:2"});
        // The empty pieces after the last commas are not counted, so this is four terms, one short
        // of enough.
        QTest::newRow("one term, four keyword terms") << "a,b, c ,d,," << 1 << QStringList({"M-terms:3"});
        QTest::newRow("five keyword terms") << "a,b,c,d,e" << 1 << QStringList();
    }

    void findings()
    {
        QFETCH(QString, keywords);
        QFETCH(int, marketTerms);
        QFETCH(QStringList, expected);
        std::optional<AuditInput::Market> market;
        // Zero still creates a market, so the optional is set but its term list is empty; only -1
        // leaves it unset.
        if (marketTerms >= 0) {
            market = AuditInput::Market{};
            market->storefront = QStringLiteral("us");
            for (int i = 0; i < marketTerms; ++i)
                market->terms << term(QStringLiteral("t%1").arg(i), 10);
        }
        const auto found = AuditEngine::measurementFindings(context({{ListingFieldKey::keywords, keywords}}), market);
        QCOMPARE(idsWithPoints(found), expected);
    }

    void texts()
    {
        // Four terms and no market trigger both findings, with the baseline first, which the at(0)
        // and at(1) below rely on.
        const auto found = AuditEngine::measurementFindings(context({{ListingFieldKey::keywords, "a,b,c,d"}}), std::nullopt);
        const Finding &baseline = found.at(0);
        QCOMPARE(baseline.title, QStringLiteral("No keyword baseline yet"));
        QCOMPARE(baseline.fixLabel, QStringLiteral("Run research"));
        QCOMPARE(baseline.target, EditTarget::keywordResearch());
        QCOMPARE(baseline.category, ScoreCategory::measurement);
        const Finding &terms = found.at(1);
        QCOMPARE(terms.evidence, QStringList({"4 terms in the keyword field"}));
        QVERIFY(!terms.fixLabel);
        QCOMPARE(terms.area, QStringLiteral("Keywords"));
        QCOMPARE(terms.target, EditTarget::field(ListingFieldKey::keywords));
    }
};

QTEST_GUILESS_MAIN(TestMeasurementRules)
#include "tst_measurementrules.moc"
