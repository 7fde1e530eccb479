/*
 * Checks the conversion rules, which judge screenshots, promotional text, description and release
 * notes of the primary locale. The helpers each start from the good fixture input, which yields no
 * findings, and change one part of it, so whatever is reported comes from that change. A table of
 * inputs pins the thresholds through ids and points, and two further tests cover the choice
 * between equally large screenshot groups and the exact wording.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

namespace {

// Builds a run of equally sized shots numbered from 0. A prefix gives each its own hash, so "h"
// with a count of 5 produces h0 to h4; without a prefix the shots carry no hash at all.
QList<AuditInput::Shot> frames(const QString &locale, const QString &type, int count, const QString &hashPrefix = {})
{
    QList<AuditInput::Shot> out;
    for (int i = 0; i < count; ++i)
        out << shot(locale, type, 1320, 2868, i,
                    hashPrefix.isEmpty() ? std::nullopt : std::optional<QString>(hashPrefix + QString::number(i)));
    return out;
}

AuditInput withShots(const QList<AuditInput::Shot> &shots, const QList<int> &rivalCounts = {})
{
    AuditInput input = goodInput();
    input.screenshots = shots;
    // Needs goodInput() to supply a market. The counts are always overwritten, so with the default
    // empty list no rival comparison can add a finding to a screenshot row.
    input.market->competitorScreenshotCounts = rivalCounts;
    return input;
}

AuditInput withValue(ListingFieldKey key, const QString &value)
{
    AuditInput input = goodInput();
    // Writes into the primary locale because that is the one conversion() hands to the engine.
    input.locales[input.primaryLocale].values[key] = value;
    return input;
}

QList<Finding> conversion(const AuditInput &input)
{
    return AuditEngine::conversionFindings(input.locales.value(input.primaryLocale), input);
}

} // namespace

class TestConversionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<AuditInput>("input");
        QTest::addColumn<QStringList>("expected");
        const QString de = QStringLiteral("de-DE");
        const QString phone = QStringLiteral("APP_IPHONE_67");

        // Absent and empty differ: input without screenshot data yields no finding, while a list
        // known to be empty costs 10 points in the next row.
        QTest::newRow("screenshots absent") << goodInput() << QStringList();
        QTest::newRow("empty screenshot list") << withShots({}) << QStringList({"C-shots-none:10"});
        // Six shots would be plenty, but none belongs to the primary locale, so the result equals
        // that of an empty list.
        QTest::newRow("shots only in another locale")
            << withShots(frames("fr-FR", phone, 6)) << QStringList({"C-shots-none:10"});
        QTest::newRow("one shot") << withShots(frames(de, phone, 1)) << QStringList({"C-shots-few:6"});
        QTest::newRow("four shots") << withShots(frames(de, phone, 4)) << QStringList({"C-shots-some:3"});
        // Five is the first count without a finding, as four still gives C-shots-some.
        QTest::newRow("five shots") << withShots(frames(de, phone, 5)) << QStringList();
        // The display types are not added up. Two phone shots and four iPad shots count as four,
        // which gives C-shots-some; six would give nothing and two would give C-shots-few.
        QTest::newRow("larger group is the main set")
            << withShots(frames(de, phone, 2) + frames(de, "APP_IPAD_PRO_3GEN_129", 4)) << QStringList({"C-shots-some:3"});
        // The zero is dropped, leaving 5, 6, 8, 8, 9 with a median of 8. Five own shots are 3
        // behind and trigger the rule; the next row is 2 behind with six and does not.
        QTest::newRow("rivals median 8 vs 5")
            << withShots(frames(de, phone, 5), {0, 5, 6, 8, 8, 9}) << QStringList({"C-shots-rivals:3"});
        QTest::newRow("rivals median 8 vs 6") << withShots(frames(de, phone, 6), {0, 5, 6, 8, 8, 9}) << QStringList();
        // The own count is far below three of these four, but at least five rival counts are
        // needed before a median is used.
        QTest::newRow("four rival counts never compare")
            << withShots(frames(de, phone, 5), {4, 16, 18, 20}) << QStringList();
        // The middle values are 8 and 10. Taking 10 puts seven own shots 3 behind, so the rule
        // fires; the average of 9 would leave a gap of 2 and no finding.
        QTest::newRow("even count takes the upper middle")
            << withShots(frames(de, phone, 7), {4, 6, 8, 10, 12, 14}) << QStringList({"C-shots-rivals:3"});
        QTest::newRow("no rivals rule without own shots")
            << withShots({}, {10, 10, 10, 10, 10}) << QStringList({"C-shots-none:10"});
        // The extra shot repeats h2, already used by the third frame, in the same display type.
        // Its different size and index do not matter.
        QTest::newRow("duplicate hashes") << withShots(frames(de, phone, 5, "h") + QList{shot(de, phone, 1, 1, 9, "h2")})
                                          << QStringList({"C-shots-duplicate:2"});
        // The iPad shot also repeats h2, but duplicates are sought only within the main set, here
        // the five phone frames.
        QTest::newRow("equal hashes across display types")
            << withShots(frames(de, phone, 5, "h") + QList{shot(de, "APP_IPAD_PRO_3GEN_129", 1, 1, 0, "h2")})
            << QStringList();
        // Missing hashes must not count as equal to each other, or these six shots would be
        // reported as duplicates.
        QTest::newRow("shots without hashes") << withShots(frames(de, phone, 6)) << QStringList();

        QTest::newRow("promo of 39") << withValue(ListingFieldKey::promotionalText, QString(39, u'p'))
                                     << QStringList({"C-promo:2"});
        QTest::newRow("promo of 40") << withValue(ListingFieldKey::promotionalText, QString(40, u'p')) << QStringList();
        QTest::newRow("empty description")
            << withValue(ListingFieldKey::description, QString()) << QStringList({"C-description-short:4"});
        QTest::newRow("description of 299")
            << withValue(ListingFieldKey::description, QString(299, u'd')) << QStringList({"C-description-short:4"});
        QTest::newRow("description of 300") << withValue(ListingFieldKey::description, QString(300, u'd'))
                                            << QStringList();
        // The match ignores case. The 300 extra characters keep the text clear of the length rule,
        // so only the opener finding remains.
        QTest::newRow("description opens with the name")
            << withValue(ListingFieldKey::description, QStringLiteral("STRETCHLY helps you ") + QString(300, u'x'))
            << QStringList({"C-description-opener:2"});
        // Nine characters that are also the name break both rules, and the length finding comes
        // first.
        QTest::newRow("short description that opens with the name")
            << withValue(ListingFieldKey::description, QStringLiteral("stretchly"))
            << QStringList({"C-description-short:4", "C-description-opener:2"});
        QTest::newRow("name later in the description")
            << withValue(ListingFieldKey::description, QStringLiteral("The Stretchly app ") + QString(300, u'x'))
            << QStringList();
        QTest::newRow("generic release notes")
            << withValue(ListingFieldKey::whatsNew, QStringLiteral("Bug fixes and performance improvements.")) << QStringList({"C-whatsnew:1"});
    }

    void findings()
    {
        QFETCH(AuditInput, input);
        QFETCH(QStringList, expected);
        const auto found = conversion(input);
        QCOMPARE(idsWithPoints(found), expected);
        for (const Finding &f : found) {
            QCOMPARE(f.type, FindingType::opportunity);
            QCOMPARE(f.category, ScoreCategory::conversion);
            // An empty screenshot set is the only case here that offers a fix button; the other
            // findings must leave the label unset.
            QCOMPARE(f.fixLabel.has_value(), f.id == QLatin1String("C-shots-none"));
        }
    }

    // The duplicate finding reveals which group was chosen: the 65 frames repeat a0, while the 67
    // frames have no hashes. C-shots-some cannot tell them apart in the tie, since both groups
    // then hold four.
    void tiesGoToTheTypeThatSortsLast()
    {
        const auto found = conversion(withShots(frames("de-DE", "APP_IPHONE_65", 3, "a") + frames("de-DE", "APP_IPHONE_67", 3)
                                                + QList{shot("de-DE", "APP_IPHONE_65", 1, 1, 9, "a0")}));
        // The 65 group has four frames (with a duplicate) and wins on size.
        QCOMPARE(ids(found), QStringList({"C-shots-some", "C-shots-duplicate"}));
        const auto tie = conversion(withShots(frames("de-DE", "APP_IPHONE_65", 3, "a") + QList{shot("de-DE", "APP_IPHONE_65", 1, 1, 9, "a0")}
                                              + frames("de-DE", "APP_IPHONE_67", 4)));
        // Four and four: the 67 group decides, and it has no duplicate.
        QCOMPARE(ids(tie), QStringList({"C-shots-some"}));
    }

    void texts()
    {
        const auto one = conversion(withShots(frames("de-DE", "APP_IPHONE_67", 1)));
        QCOMPARE(one.first().title, QStringLiteral("Only 1 screenshot"));
        QCOMPARE(one.first().evidence, QStringList({"1 of up to 10"}));
        const auto two = conversion(withShots(frames("de-DE", "APP_IPHONE_67", 2)));
        QCOMPARE(two.first().title, QStringLiteral("Only 2 screenshots"));
        const auto four = conversion(withShots(frames("de-DE", "APP_IPHONE_67", 4)));
        QCOMPARE(four.first().title, QStringLiteral("4 screenshots; room for more"));

        const auto rivals = conversion(withShots(frames("de-DE", "APP_IPHONE_67", 5), {0, 5, 6, 8, 8, 9}));
        QCOMPARE(rivals.first().title, QStringLiteral("Similar apps show 8 screenshots; you show 5"));
        // The evidence says 5 apps although six counts were passed, which shows that the zero is
        // left out of the count as well.
        QCOMPARE(rivals.first().evidence, QStringList({"Median of 5 similar apps: 8", "Yours: 5"}));

        const auto promo = conversion(withValue(ListingFieldKey::promotionalText, QString()));
        QCOMPARE(promo.first().title, QStringLiteral("No promotional text"));
        QCOMPARE(promo.first().evidence, QStringList({"0 / 170 characters"}));
        // The emoji with its skin tone is one visible character, so with the space and two letters
        // the count is 4, although the string holds 7 UTF-16 units.
        const auto thin = conversion(withValue(ListingFieldKey::promotionalText, QStringLiteral("\U0001F44D\U0001F3FD ok")));
        QCOMPARE(thin.first().title, QStringLiteral("Promotional text is thin"));
        QCOMPARE(thin.first().evidence, QStringList({"4 / 170 characters"}));

        // "stretchly " is 10 characters and the filler 20, giving the 30 in the texts. The text
        // breaks both description rules, so index 0 is the length finding and index 1 the opener.
        const auto description = conversion(withValue(ListingFieldKey::description, QStringLiteral("stretchly ") + QString(20, u'x')));
        QCOMPARE(description.at(0).detail,
                 QStringLiteral("30 characters. There's room to show proof, features and pricing clearly."));
        QCOMPARE(description.at(0).evidence, QStringList({"30 / 4,000 characters"}));
        const auto none = conversion(withValue(ListingFieldKey::description, QString()));
        QCOMPARE(none.first().title, QStringLiteral("No description"));
        QCOMPARE(none.first().evidence, QStringList({"0 / 4,000 characters"}));
        // The quoted name is the app's own spelling, with a capital, not the lower-case text typed
        // in the description.
        QCOMPARE(description.at(1).evidence, QStringList({"Opens with \u201CStretchly\u201D",
                                                         "Visible before \u201Cmore\u201D: about 170 characters"}));
    }
};

QTEST_GUILESS_MAIN(TestConversionRules)
#include "tst_conversionrules.moc"
