/*
 * Checks the arithmetic, wording and JSON form of an audit scorecard by building small cards from
 * hand-made findings and comparing exact results. Qt Test calls the private slots, and a slot with
 * a matching _data function runs once per row of that table. The cards share one fixed audit time,
 * and many start from the same full set of category points, so expected totals can be worked out
 * by hand. Scoring tests change a card through concede and skip and then read its score,
 * potential, lists and log. Decoding tests take the output of toJson, alter one key and look at
 * what fromJson returns. The last test pins the contents of a shared sample card.
 */
#include "audit/FoodCalSample.h"
#include "audit/Scorecard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using StoredJSON::DecodingError;

namespace {

// The id doubles as the title, so tests that compare titles have to set a distinct area or read
// the id. The area matters in the concede test, where it turns up as the title of the log entry.
Finding finding(const QString &id, FindingType type, ScoreCategory category, int points,
                const QString &area = QStringLiteral("Area"))
{
    Finding f;
    f.id = id;
    f.type = type;
    f.category = category;
    f.area = area;
    f.title = id;
    f.points = points;
    return f;
}

// These values add up to 100 (30 + 35 + 20 + 10 + 5), so a card built from them has no headroom
// left. Tests that need room lower a single category and can work out the new score from that one
// change.
QMap<ScoreCategory, int> fullMarks()
{
    return {{ScoreCategory::discoverability, 30}, {ScoreCategory::conversion, 35}, {ScoreCategory::readiness, 20},
            {ScoreCategory::localization, 10}, {ScoreCategory::measurement, 5}};
}

// Fixed and in UTC, so the serialized audit time checked in jsonRoundTrip is the same number in
// whichever time zone the tests run.
const QDateTime when(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

} // namespace

class TestScorecard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyCard()
    {
        const Scorecard card;
        QCOMPARE(card.score(), 0);
        QCOMPARE(card.points(ScoreCategory::conversion), 0);
        // An empty card still counts as ready to ship: the wording depends on the number of
        // blocking findings, not on the score. With no blockers the counts line also drops its
        // blocking part.
        QCOMPARE(card.headline(), QStringLiteral("0. Good to ship."));
        QCOMPARE(card.countsLine(), QStringLiteral("0 opportunities"));
    }

    void pointsAreCapped()
    {
        Scorecard card(fullMarks(), {}, when, std::nullopt, {});
        QCOMPARE(card.score(), 100);
        // The stored value stays at 40 and the limit is applied on reading, so points returns 30.
        // The score below uses the limited value too: 30 + 35 + 20 + 10 - 2 = 93, where the raw 40
        // would have given 103.
        card.earned[ScoreCategory::discoverability] = 40;
        QCOMPARE(card.points(ScoreCategory::discoverability), 30);
        card.earned[ScoreCategory::measurement] = -2;  // no lower limit
        QCOMPARE(card.score(), 93);
    }

    void headlineAndCounts_data()
    {
        QTest::addColumn<int>("blockers");
        QTest::addColumn<int>("opportunities");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("counts");
        // The rows cover the singular and plural forms of both nouns. Zero takes the plural, as in
        // "0 opportunities", and the opportunity part is shown even when it is zero, while the
        // blocking part appears only from one blocker upwards.
        QTest::newRow("none") << 0 << 3 << "64. Good to ship." << "3 opportunities";
        QTest::newRow("one of each") << 1 << 1 << "64, with 1 thing to fix before you ship."
                                     << "1 blocking \u00B7 1 opportunity";
        QTest::newRow("two blockers") << 2 << 0 << "64, with 2 things to fix before you ship."
                                      << "2 blocking \u00B7 0 opportunities";
        QTest::newRow("one opportunity") << 0 << 1 << "64. Good to ship." << "1 opportunity";
    }

    void headlineAndCounts()
    {
        QFETCH(int, blockers);
        QFETCH(int, opportunities);
        QFETCH(QString, headline);
        QFETCH(QString, counts);
        QList<Finding> findings;
        for (int i = 0; i < blockers; ++i)
            findings << finding(QStringLiteral("B%1").arg(i), FindingType::blocking, ScoreCategory::readiness, 0);
        for (int i = 0; i < opportunities; ++i)
            findings << finding(QStringLiteral("O%1").arg(i), FindingType::opportunity, ScoreCategory::conversion, 0);
        // An experiment is added in each row although no expected text mentions it, which shows
        // that experiments count neither as blockers nor as opportunities.
        findings << finding(QStringLiteral("E"), FindingType::experiment, ScoreCategory::conversion, 0);
        // The score is 35 + 20 + 9 = 64. The two categories left out of the map count as 0, and
        // the findings carry 0 points, so the rows differ only in their wording.
        QMap<ScoreCategory, int> earned{{ScoreCategory::conversion, 35}, {ScoreCategory::readiness, 20},
                                        {ScoreCategory::discoverability, 9}};
        const Scorecard card(earned, findings, when, std::nullopt, {});
        QCOMPARE(card.score(), 64);
        QCOMPARE(card.headline(), headline);
        QCOMPARE(card.countsLine(), counts);
    }

    void concede_data()
    {
        // The finding starts at 4 points. The gain is the drop in its points, limited by the room
        // left under the category's cap of 30. From 28, dropping 4 to 0 would give 4 but only 2
        // fit, so delta is 2 and earned ends at 30.
        QTest::addColumn<int>("earnedBefore");  // discoverability; -1 leaves it out
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("pointsAfter");
        QTest::addColumn<int>("earnedAfter");
        QTest::addColumn<int>("logEntries");
        QTest::newRow("lower 4 to 1") << 26 << 1 << 3 << 1 << 29 << 1;
        // A remaining value at or above the current points is not a concession: nothing changes
        // and no log entry is written. Conceding can therefore never raise a finding's points.
        QTest::newRow("remaining equal") << 26 << 4 << 0 << 4 << 26 << 0;
        QTest::newRow("remaining above") << 26 << 9 << 0 << 4 << 26 << 0;
        QTest::newRow("negative counts as 0") << 26 << -5 << 4 << 0 << 30 << 1;
        // A delta of 0 does not always mean that nothing happened. Here the category is already
        // full, yet the finding still drops from 4 to 1 and the concession is logged, so callers
        // can't use the return value to tell whether the card changed.
        QTest::newRow("already at cap") << 30 << 1 << 0 << 1 << 30 << 1;
        QTest::newRow("limited by headroom") << 28 << 0 << 2 << 0 << 30 << 1;
        QTest::newRow("missing category") << -1 << 0 << 4 << 0 << 4 << 1;
    }

    void concede()
    {
        QFETCH(int, earnedBefore);
        QFETCH(int, remaining);
        QFETCH(int, delta);
        QFETCH(int, pointsAfter);
        QFETCH(int, earnedAfter);
        QFETCH(int, logEntries);
        QMap<ScoreCategory, int> earned;
        // With -1 the map stays empty, which tests that a missing category is treated as 0 earned
        // and is inserted by the concession, ending at 4.
        if (earnedBefore >= 0)
            earned.insert(ScoreCategory::discoverability, earnedBefore);
        Scorecard card(earned,
                       {finding("D-x", FindingType::opportunity, ScoreCategory::discoverability, 4, "Subtitle"),
                        finding("D-x", FindingType::opportunity, ScoreCategory::discoverability, 4, "Second")},
                       when, std::nullopt, {});
        QCOMPARE(card.concede(QStringLiteral("D-x"), remaining, QStringLiteral("fair point"), when), delta);
        QCOMPARE(card.findings.at(0).points, pointsAfter);
        QCOMPARE(card.findings.at(1).points, 4);  // only the first of a shared id
        QCOMPARE(card.earned.value(ScoreCategory::discoverability), earnedAfter);
        QCOMPARE(card.log.size(), logEntries);
        if (logEntries) {
            QCOMPARE(card.log.first().delta, delta);
            // The log entry takes its title from the finding's area, not from its title, which is
            // "D-x" here. Since the two findings share an id but not an area, this also confirms
            // that the first one was used.
            QCOMPARE(card.log.first().title, QStringLiteral("Subtitle"));
            QCOMPARE(card.log.first().reason, QStringLiteral("fair point"));
        }
    }

    // A decoded card may carry any int; sums and headroom must not wrap.
    void extremeEarnedValuesDoNotWrap()
    {
        // With the smallest int, both the sum of two categories and the headroom 30 - lowest fall
        // outside the int range. The score and potential are expected to stop at the lowest int,
        // while the concession still adds its plain 4 - 1 = 3.
        const int lowest = std::numeric_limits<int>::min();
        Scorecard card({{ScoreCategory::discoverability, lowest}, {ScoreCategory::conversion, lowest}},
                       {finding("D-x", FindingType::opportunity, ScoreCategory::discoverability, 4, "Subtitle")}, when,
                       std::nullopt, {});
        QCOMPARE(card.score(), lowest);
        QCOMPARE(card.potential(), lowest);
        QCOMPARE(card.concede(QStringLiteral("D-x"), 1, QStringLiteral("fair"), when), 3);
        QCOMPARE(card.earned.value(ScoreCategory::discoverability), lowest + 3);
        QCOMPARE(card.findings.first().points, 1);
    }

    void concedeUnknownIdAndLogOrder()
    {
        Scorecard card({}, {finding("A", FindingType::experiment, ScoreCategory::conversion, 4),
                            finding("B", FindingType::opportunity, ScoreCategory::conversion, 2)},
                       when, std::nullopt, {});
        // An unknown id returns 0 and leaves no trace: the log holds exactly two entries after the
        // two real concessions below. Experiments can be conceded like other findings, as A shows
        // with 4 - 1 = 3.
        QCOMPARE(card.concede(QStringLiteral("nope"), 0, QString(), when), 0);
        QCOMPARE(card.concede(QStringLiteral("A"), 1, QStringLiteral("first"), when), 3);
        QCOMPARE(card.concede(QStringLiteral("B"), 0, QStringLiteral("second"), when), 2);
        QCOMPARE(card.log.size(), 2);
        // New entries go to the front, so the latest concession is at index 0. Their ids must
        // differ even though both were made at the same time value.
        QCOMPARE(card.log.at(0).reason, QStringLiteral("second"));
        QVERIFY(card.log.at(0).id != card.log.at(1).id);
    }

    void skip()
    {
        const QList<Finding> findings{finding("B", FindingType::blocking, ScoreCategory::readiness, 3),
                                      finding("A", FindingType::opportunity, ScoreCategory::conversion, 2),
                                      finding("C", FindingType::opportunity, ScoreCategory::conversion, 4)};
        QMap<ScoreCategory, int> earned = fullMarks();
        // The earned points are lowered by just what the findings are worth: 3 off readiness, and
        // 2 + 4 off conversion. That gives a score of 91 and a potential of 91 + 9 = 100.
        earned[ScoreCategory::readiness] = 17;
        earned[ScoreCategory::conversion] = 29;
        Scorecard card(earned, findings, when, std::nullopt, {});
        QCOMPARE(card.potential(), 100);

        card.skip({});
        QCOMPARE(card.findings, findings);

        // Blocking findings can't be skipped, so B stays in the list although it was named. Only A
        // moves, which leaves the score at 91 and takes A's 2 points off the potential: 91 + 3 + 4
        // = 98.
        card.skip({QStringLiteral("B"), QStringLiteral("A")});
        QCOMPARE(card.skipped.size(), 1);
        QCOMPARE(card.skipped.first().id, QStringLiteral("A"));
        QCOMPARE(card.findings.size(), 2);
        QCOMPARE(card.score(), 91);
        QCOMPARE(card.potential(), 98);

        card.skip({QStringLiteral("C")});  // replaces the earlier list
        QCOMPARE(card.skipped.size(), 1);
        QCOMPARE(card.skipped.first().id, QStringLiteral("C"));
        QCOMPARE(card.findings.size(), 1);  // A is in neither list now
        QCOMPARE(card.findings.first().id, QStringLiteral("B"));

        // An id that matches nothing still replaces the earlier skipped list, here with an empty
        // one.
        card.skip({QStringLiteral("zzz")});
        QVERIFY(card.skipped.isEmpty());
    }

    void potentialIsCappedAt100()
    {
        Scorecard card(fullMarks(), {finding("X", FindingType::opportunity, ScoreCategory::conversion, 6)}, when,
                       CategoryRecommendation{"a", "b", "c", "d", Confidence::medium, "w", 2}, {});
        // Uncapped, this would be 100 + 6 = 106. With conversion at 20 the score is 85, and the
        // potential adds the finding's 6 points and the 2 from the category recommendation, giving
        // 93.
        QCOMPARE(card.potential(), 100);
        card.earned[ScoreCategory::conversion] = 20;
        QCOMPARE(card.potential(), 93);
    }

    void jsonRoundTrip()
    {
        Scorecard card(fullMarks(), {finding("X", FindingType::opportunity, ScoreCategory::conversion, 6)}, when,
                       CategoryRecommendation{"Health & Fitness", "#212", "Food & Drink", "est.", Confidence::medium,
                                              "why", 2},
                       {});
        // Conceding and then skipping the same finding fills both the log and the skipped list, so
        // the round trip covers them with real entries. The category is already full, so the
        // earned points stay unchanged.
        card.concede(QStringLiteral("X"), 1, QStringLiteral("r"), when.addSecs(60));
        card.skip({QStringLiteral("X")});
        const QJsonObject json = card.toJson();
        QVERIFY(json.value(QStringLiteral("earned")).isArray());
        // The map is stored as a flat array that alternates category name and value, so five
        // categories give ten elements.
        QCOMPARE(json.value(QStringLiteral("earned")).toArray().size(), 10);
        const QString id = json.value("log").toArray().at(0).toObject().value("id").toString();
        QCOMPARE(id, id.toUpper());
        // The date is stored as seconds since 1 January 2001 UTC, not since 1970. From there to 1
        // March 2026 is 9190 days, and 9190 × 86400 + 43200 for noon gives 794059200.
        QCOMPARE(json.value("auditedAt").toDouble(), 794059200.0);
        // Going through the serialized text, not just the in-memory object, also covers what JSON
        // writing and parsing do to numbers and strings.
        const auto back = Scorecard::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
        QVERIFY(back);
        QCOMPARE(*back, card);

        // The recommendation is optional, and both ways of leaving it out must decode: no key at
        // all and an explicit null.
        QJsonObject noRecommendation = json;
        noRecommendation.remove(QStringLiteral("categoryRecommendation"));
        QVERIFY(Scorecard::fromJson(noRecommendation));
        noRecommendation.insert(QStringLiteral("categoryRecommendation"), QJsonValue::Null);
        QVERIFY(Scorecard::fromJson(noRecommendation));
    }

    void earnedDecoding_data()
    {
        QTest::addColumn<QJsonArray>("earned");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("discoverability");
        // Names must match exactly, including case, and a number written as a string is refused.
        // One bad pair fails the whole card instead of being dropped. A repeated category is
        // allowed, and its last value is kept.
        QTest::newRow("pairs") << QJsonArray{"discoverability", 12, "measurement", 5} << true << 12;
        QTest::newRow("later wins") << QJsonArray{"discoverability", 12, "discoverability", 7} << true << 7;
        QTest::newRow("odd length") << QJsonArray{"discoverability", 12, "measurement"} << false << 0;
        QTest::newRow("unknown category") << QJsonArray{"Discoverability", 12} << false << 0;
        QTest::newRow("value not a number") << QJsonArray{"discoverability", "12"} << false << 0;
    }

    void earnedDecoding()
    {
        QFETCH(QJsonArray, earned);
        QFETCH(bool, ok);
        QFETCH(int, discoverability);
        QJsonObject json = Scorecard(fullMarks(), {}, when, std::nullopt, {}).toJson();
        json.insert(QStringLiteral("earned"), earned);
        const auto card = Scorecard::fromJson(json);
        QCOMPARE(card.hasValue(), ok);
        if (ok)
            QCOMPARE(card->earned.value(ScoreCategory::discoverability), discoverability);
        else
            QVERIFY(card.error().kind == DecodingError::Kind::dataCorrupted
                    || card.error().kind == DecodingError::Kind::typeMismatch);
    }

    void requiredKeys_data()
    {
        QTest::addColumn<QString>("key");
        // An empty list must still be written as a key: the card under test has no findings, log
        // entries or skipped items, yet removing any of those keys makes decoding fail with the
        // key's name in the error.
        QTest::newRow("earned") << "earned";
        QTest::newRow("findings") << "findings";
        QTest::newRow("auditedAt") << "auditedAt";
        QTest::newRow("log") << "log";
        QTest::newRow("skipped") << "skipped";
    }

    void requiredKeys()
    {
        QFETCH(QString, key);
        QJsonObject json = Scorecard(fullMarks(), {}, when, std::nullopt, {}).toJson();
        json.remove(key);
        const auto card = Scorecard::fromJson(json);
        QVERIFY(!card);
        QCOMPARE(card.error().kind, DecodingError::Kind::keyNotFound);
        QCOMPARE(card.error().key, key);
    }

    void auditedAtOutOfRangeIsCorrupted_data()
    {
        QTest::addColumn<double>("seconds");
        // In milliseconds this is 9.2e18, just under the signed 64-bit limit of about 9.22e18, so
        // a check for integer overflow alone would let it through. The value is a valid JSON
        // number, hence dataCorrupted and not typeMismatch.
        QTest::newRow("far future") << 9.2e15;
        QTest::newRow("far past") << -9.2e15;
    }

    void auditedAtOutOfRangeIsCorrupted()
    {
        QFETCH(double, seconds);
        QJsonObject json = Scorecard(fullMarks(), {}, when, std::nullopt, {}).toJson();
        json.insert(QStringLiteral("auditedAt"), seconds);
        const auto card = Scorecard::fromJson(json);
        QVERIFY(!card);
        QCOMPARE(card.error().kind, DecodingError::Kind::dataCorrupted);
        QCOMPARE(card.error().key, QStringLiteral("auditedAt"));
    }

    void logEntryNeedsUpperOrLowerUuidText()
    {
        QJsonObject entry = ScoreLogEntry::make(1, "t", "r", when).toJson();
        // QUuid's own parser accepts text in braces, so decoding has to be stricter than that
        // parser to refuse this entry.
        entry.insert("id", "{" + entry.value("id").toString() + "}");
        QVERIFY(!ScoreLogEntry::fromJson(entry));
    }

    void foodCalSample()
    {
        const Scorecard &card = FoodCalSample::scorecard();
        // Compares addresses: each call must return the same object, so callers may keep the
        // reference.
        QCOMPARE(&card, &FoodCalSample::scorecard());
        QCOMPARE(card, FoodCalSample::scorecard());
        QStringList ids;
        for (const Finding &f : card.findings)
            ids << f.id;
        // The order is part of the check, because the lines below pick findings by index: 1 is B2,
        // 2 is O1, 3 is O2 and 6 is O5.
        QCOMPARE(ids, QStringList({"B1", "B2", "O1", "O2", "O3", "O4", "O5", "E1"}));
        // Stored points, not recomputed from the findings.
        QCOMPARE(card.score(), 68);
        QCOMPARE(card.points(ScoreCategory::readiness), 13);
        QCOMPARE(card.headline(), QStringLiteral("68, with 2 things to fix before you ship."));
        QCOMPARE(card.countsLine(), QStringLiteral("2 blocking \u00B7 5 opportunities"));
        QCOMPARE(card.potential(), 86);
        // Built in local time, so the sample reads 14:02 on whichever machine runs it, unlike the
        // UTC time used by the other tests.
        QCOMPARE(card.auditedAt, QDateTime(QDate(2026, 9, 26), QTime(14, 2), Qt::LocalTime));
        QCOMPARE(card.categoryRecommendation->recommendedNote, QStringLiteral("est. top 60 \u00B7 3\u00D7 less crowded"));

        const Finding &e1 = card.findings.last();
        QCOMPARE(e1.type, FindingType::experiment);
        QCOMPARE(e1.points, 0);
        QCOMPARE(e1.confidence, Confidence::low);
        QCOMPARE(card.findings.at(6).target, EditTarget::locale(QStringLiteral("de-DE")));
        QCOMPARE(card.findings.at(1).target, EditTarget::field(ListingFieldKey::privacyPolicyURL));
        QVERIFY(card.findings.at(1).detail.endsWith(QStringLiteral("/privacy responded 404 at 14:01. Every app needs a "
                                                                   "working privacy policy URL.")));
        QCOMPARE(card.findings.at(2).concession->remainingPoints, 1);
        QVERIFY(!card.findings.at(6).hold);
        QCOMPARE(card.findings.at(3).title, QStringLiteral("Subtitle doesn\u2019t say how it works"));

        // The sample round-trips through its JSON form.
        const auto back = Scorecard::fromJson(card.toJson());
        QVERIFY(back);
        QCOMPARE(*back, card);
    }
};

QTEST_GUILESS_MAIN(TestScorecard)
#include "tst_scorecard.moc"
