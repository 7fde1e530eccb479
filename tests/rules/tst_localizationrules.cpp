/*
 * Checks which findings AuditEngine::localizationFindings returns for a set of listed locales and
 * country download shares, and how those findings are worded. listing() builds the inputs from the
 * shared fixtures; the table in findings_data() pins ids, points and order, while the text slots
 * pin titles, evidence, targets and number formatting. Qt Test runs findings() once for each row
 * of its data slot, so a new case usually needs only a new row.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

namespace {

using Shares = QHash<QString, double>;

// Starts from goodInput() and gives every listed code a fresh goodContext(), so what a row reports
// comes from its locales and shares alone. Leaving out the last argument stores nullopt, which
// means no share data, not an empty table.
AuditInput listing(const QString &primary, const QStringList &codes, std::optional<Shares> shares = std::nullopt)
{
    AuditInput input = goodInput();
    input.primaryLocale = primary;
    // goodInput() brings locales of its own; if they stayed, they could cover a language that a
    // row means to leave out.
    input.locales.clear();
    for (const QString &code : codes)
        input.locales.insert(code, goodContext());
    input.downloadShare = shares;
    return input;
}

} // namespace

class TestLocalizationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<AuditInput>("input");
        // Entries read id:points, and lists compare in order, so each row also fixes the sequence
        // of the findings.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("two complete locales") << goodInput() << QStringList();
        QTest::newRow("DE below 5 %") << listing("fr-FR", {"fr-FR", "it"}, Shares{{"DE", 0.049}}) << QStringList();
        QTest::newRow("DE at 5 %") << listing("fr-FR", {"fr-FR", "it"}, Shares{{"DE", 0.05}})
                                   << QStringList({"L-market-de:4"});
        QTest::newRow("DE at 10 %") << listing("fr-FR", {"fr-FR", "it"}, Shares{{"DE", 0.10}})
                                    << QStringList({"L-market-de:5"});
        // Japan's 8 % would pass the 5 % threshold by itself, but only the two largest shares, 20
        // % and 12 %, become findings.
        QTest::newRow("only the two largest")
            << listing("en-US", {"en-US", "es-MX"}, Shares{{"DE", 0.20}, {"FR", 0.12}, {"JP", 0.08}})
            << QStringList({"L-market-de:5", "L-market-fr:5"});
        QTest::newRow("countries outside the table")
            << listing("fr-FR", {"fr-FR", "it"}, Shares{{"GB", 0.5}, {"US", 0.4}}) << QStringList();
        QTest::newRow("lower-case country code")
            << listing("fr-FR", {"fr-FR", "it"}, Shares{{"de", 0.3}}) << QStringList({"L-market-de:5"});
        // Both keys mean Germany. It must score 5 and stay ahead of Japan's 7 %, so the 0.06 entry
        // may not replace the 0.3 one.
        QTest::newRow("one country under two spellings")
            << listing("fr-FR", {"fr-FR", "it"}, Shares{{"de", 0.3}, {"DE", 0.06}, {"JP", 0.07}})
            << QStringList({"L-market-de:5", "L-market-jp:4"});
        // The match is by language, not region: de-AT is enough to silence the suggestion for
        // Germany.
        QTest::newRow("language already listed")
            << listing("fr-FR", {"fr-FR", "de-AT"}, Shares{{"DE", 0.3}}) << QStringList();
        // es-ES already covers Spanish, so Mexico's 30 % gives no L-market-mx, yet en-US without
        // es-MX still earns L-es-mx.
        QTest::newRow("es-ES covers Mexico but not the US store's Spanish")
            << listing("en-US", {"en-US", "es-ES"}, Shares{{"MX", 0.3}}) << QStringList({"L-es-mx:2"});
        // Once Mexico has a market finding, L-es-mx is left out, and L-single is reported. Without
        // shares, the next row, it is the other way round: L-es-mx stands alone and L-single stays
        // away.
        QTest::newRow("Mexico suggested by its share, one locale")
            << listing("en-US", {"en-US"}, Shares{{"MX", 0.07}}) << QStringList({"L-market-mx:4", "L-single:2"});
        QTest::newRow("en-US, no shares") << listing("en-US", {"en-US"}) << QStringList({"L-es-mx:4"});
        QTest::newRow("en-US with es-MX, one more") << listing("en-US", {"en-US", "es-MX"}) << QStringList();
        QTest::newRow("single de-DE") << listing("de-DE", {"de-DE"}) << QStringList({"L-single:2"});
        QTest::newRow("secondary locale with empty fields") << [] {
            AuditInput input = listing("de-DE", {"de-DE", "fr-FR", "it"});
            // A name made only of whitespace counts as empty, just like the keywords entry removed
            // below.
            input.locales["fr-FR"].values[ListingFieldKey::name] = QStringLiteral(" \t ");
            input.locales["fr-FR"].values.remove(ListingFieldKey::keywords);
            input.locales["it"].values.clear();
            input.locales["de-DE"].values.clear();  // the primary locale is never examined here
            return input;
        }() << QStringList({"L-fr-FR:3", "L-it:6"});
    }

    void findings()
    {
        QFETCH(AuditInput, input);
        QFETCH(QStringList, expected);
        const auto found = AuditEngine::localizationFindings(input);
        QCOMPARE(idsWithPoints(found), expected);
        for (const Finding &f : found) {
            QCOMPARE(f.type, FindingType::opportunity);
            QCOMPARE(f.category, ScoreCategory::localization);
            QVERIFY(!f.hold && !f.fixReason && !f.concession);
        }
    }

    void marketTexts()
    {
        // 0.205 is 20.5 % and rounds up to 21; 0.0649 is 6.49 % and rounds down to 6. Taiwan's
        // points still follow the 5 % to 10 % band.
        const auto found = AuditEngine::localizationFindings(
            listing("en-US", {"en-US", "es-MX"}, Shares{{"DE", 0.205}, {"TW", 0.0649}}));
        QCOMPARE(found.size(), 2);
        const Finding &de = found.at(0);
        QCOMPARE(de.title, QStringLiteral("Germany brings 21% of your downloads, in English"));
        QCOMPARE(de.evidence, QStringList({"Germany: 21% of first-time downloads, last 28 days (App Analytics)",
                                           "Locales: en-US, es-MX"}));
        QCOMPARE(de.fixLabel, QStringLiteral("Add de-DE"));
        QCOMPARE(de.target, EditTarget::locale(QStringLiteral("de-DE")));
        QCOMPARE(de.area, QStringLiteral("Locales"));
        const Finding &tw = found.at(1);
        QCOMPARE(tw.title, QStringLiteral("Taiwan brings 6% of your downloads, in English"));
        QCOMPARE(tw.fixLabel, QStringLiteral("Add zh-Hant"));
        QCOMPARE(tw.points, 4);
    }

    void shareFarAboveOneIsWrittenWhole()
    {
        // 3e17 as a percentage is 3e19, more than a 64-bit integer can hold, so the title must be
        // formatted without a detour through one and without an exponent.
        const auto found = AuditEngine::localizationFindings(listing("fr-FR", {"fr-FR", "it"}, Shares{{"DE", 3e17}}));
        QCOMPARE(found.first().title, QStringLiteral("Germany brings 30000000000000000000% of your downloads, in English"));
    }

    void esMxTexts()
    {
        // At 3.1 % Mexico is under the market threshold, which leaves L-es-mx as the only finding.
        // Its evidence keeps one decimal, unlike the whole percentages in market titles.
        const auto withShare = AuditEngine::localizationFindings(listing("en-US", {"en-US", "fr-FR"}, Shares{{"mx", 0.031}}));
        QCOMPARE(withShare.size(), 1);
        const Finding &f = withShare.first();
        QCOMPARE(f.points, 2);
        QCOMPARE(f.confidence, Confidence::medium);
        QCOMPARE(f.evidence, QStringList({"Locales: en-US, fr-FR", "es-MX: not added",
                                          "Mexico today: 3.1% of downloads (App Analytics)"}));
        QCOMPARE(f.target, EditTarget::locale(QStringLiteral("es-MX")));
        QCOMPARE(f.fixLabel, QStringLiteral("Add es-MX"));

        // The percentage is about 1e72. The expected digits are the exact value of the nearest
        // double, written out in full with its one decimal.
        const auto huge = AuditEngine::localizationFindings(listing("en-US", {"en-US", "es-ES"}, Shares{{"MX", 1e70}}));
        QCOMPARE(huge.last().evidence.last(),
                 QStringLiteral("Mexico today: 1000000000000000139961240179628344893925643604260126034742731531557535744.0% "
                                "of downloads (App Analytics)"));

        // Without share data the Mexico line disappears from the evidence, leaving two entries,
        // and confidence is high instead of medium.
        const auto without = AuditEngine::localizationFindings(listing("en-US", {"en-US"}));
        QCOMPARE(without.first().confidence, Confidence::high);
        QCOMPARE(without.first().evidence.size(), 2);
    }

    void singleAndMissingFieldTexts()
    {
        const auto single = AuditEngine::localizationFindings(listing("de-DE", {"de-DE"}));
        QCOMPARE(single.first().detail,
                 QStringLiteral("Every other storefront sees de-DE. Your biggest markets deserve native copy."));
        QCOMPARE(single.first().evidence, QStringList({"Locales: de-DE"}));
        QVERIFY(!single.first().fixLabel);

        AuditInput input = listing("de-DE", {"de-DE", "fr-FR"});
        input.locales["fr-FR"].values[ListingFieldKey::name] = QString();
        input.locales["fr-FR"].values[ListingFieldKey::keywords] = QString();
        // Taken by value because the returned list is a temporary that is gone after this
        // statement.
        const Finding f = AuditEngine::localizationFindings(input).first();
        QCOMPARE(f.title, QStringLiteral("fr-FR is missing name, keyword field"));
        QCOMPARE(f.area, QStringLiteral("fr-FR"));
        QCOMPARE(f.detail,
                 QStringLiteral("fr-FR falls back to de-DE for name, keyword field, so local search sees the wrong language."));
        QCOMPARE(f.evidence, QStringList({"fr-FR Name: empty", "fr-FR Keyword field: empty"}));
        QCOMPARE(f.fixLabel, QStringLiteral("Open fr-FR"));
        QCOMPARE(f.target, EditTarget::locale(QStringLiteral("fr-FR")));
    }
};

// The tests need no GUI, so only a core application is created. The moc include has to follow the
// class, since a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestLocalizationRules)
#include "tst_localizationrules.moc"
