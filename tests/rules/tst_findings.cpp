/*
 * Exercises the JSON form, equality and hashing of Finding and EditTarget, the raw values and
 * labels of their enums, and the one-line summary of URLHealth. The finding tests start from
 * bareFinding(), adjust it or its JSON, and check what Finding::fromJson() makes of the result.
 * Decoding gives either a value or a DecodingError, so the decoding tables carry the expected
 * outcome next to the expected error kind. Qt Test pairs a slot with the one of the same name plus
 * _data and runs it once per row of that table.
 */
#include "audit/Finding.h"
#include "audit/URLHealth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using StoredJSON::DecodingError;

namespace {

// Fills ten members and leaves fixLabel, fixReason, hold, concession, target and outOfDate at
// their defaults. The key count in bareFindingHasTenKeysAndRoundTrips() rests on that, and
// findingDecodingFailures() expects this exact value back, so setting one more member here affects
// both.
Finding bareFinding()
{
    Finding f;
    f.id = QStringLiteral("R-category");
    f.type = FindingType::blocking;
    f.category = ScoreCategory::readiness;
    f.area = QStringLiteral("Category");
    f.title = QStringLiteral("No primary category");
    f.points = 3;
    f.confidence = Confidence::high;
    f.detail = QStringLiteral("Every app needs a primary category before submission.");
    f.evidence = {QStringLiteral("Primary category: not set")};
    f.why = QStringLiteral("Required by App Store Connect.");
    return f;
}

// The parse error is not looked at: malformed text gives an empty object, so a typo in a literal
// shows up as a failed comparison.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class TestFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enumerations()
    {
        QCOMPARE(label(FindingType::opportunity), QStringLiteral("Opportunity"));
        QCOMPARE(rawValue(Confidence::high), QStringLiteral("High"));
        // Raw values are matched with their case. "High" is the stored form, so "high" must not
        // decode.
        QVERIFY(!fromRaw<Confidence>(QStringLiteral("high")));
        // Three places in all; medium fills two and leaves the last one hollow.
        QCOMPARE(dots(Confidence::medium), QStringLiteral("\u25CF\u25CF\u25CB"));
        QCOMPARE(title(ScoreCategory::readiness), QStringLiteral("Readiness + compliance"));
        // The caps share out 100 points between the categories, so raising one cap means lowering
        // another.
        int total = 0;
        for (ScoreCategory c : allCases<ScoreCategory>())
            total += cap(c);
        QCOMPARE(total, 100);
        QCOMPARE(cap(ScoreCategory::conversion), 35);
        QVERIFY(!fromRaw<FindingType>(QStringLiteral("Blocking")));
    }

    void bareFindingHasTenKeysAndRoundTrips()
    {
        const Finding f = bareFinding();
        const QJsonObject json = f.toJson();
        // Ten keys means that unset optionals and a false outOfDate are left out of the object,
        // not written as null or false.
        QCOMPARE(json.size(), 10);
        QCOMPARE(json.value(QStringLiteral("confidence")).toString(), QStringLiteral("High"));
        const auto read = Finding::fromJson(json);
        QVERIFY(read);
        QCOMPARE(*read, f);
    }

    void fullFindingRoundTrips_data()
    {
        // Both shapes of target take part: field and locale carry a value, the other three carry
        // none.
        QTest::addColumn<EditTarget>("target");
        QTest::newRow("field") << EditTarget::field(ListingFieldKey::privacyPolicyURL);
        QTest::newRow("screenshots") << EditTarget::screenshots();
        QTest::newRow("locale") << EditTarget::locale(QStringLiteral("de-DE"));
        QTest::newRow("keywordResearch") << EditTarget::keywordResearch();
        QTest::newRow("code") << EditTarget::code();
    }

    void fullFindingRoundTrips()
    {
        QFETCH(EditTarget, target);
        Finding f = bareFinding();
        f.fixLabel = QStringLiteral("Pick one");
        // An optional that holds an empty string is not the same as an unset one. The key has to
        // be written and read back as present, or the final comparison fails.
        f.fixReason = QString();
        f.hold = QStringLiteral("Hold");
        f.concession = Concession{QStringLiteral("a"), QStringLiteral("b"), 1, QStringLiteral("c"), QStringLiteral("d")};
        f.target = target;
        f.outOfDate = true;
        // Goes through real JSON text and not just the object, so the numbers, the nested
        // concession and the target also survive being printed and parsed.
        const QByteArray bytes = QJsonDocument(f.toJson()).toJson();
        const auto read = Finding::fromJson(QJsonDocument::fromJson(bytes).object());
        QVERIFY(read);
        QCOMPARE(*read, f);
    }

    void editTargetWireForm()
    {
        // A target is an object with one key that names its kind. Its value sits under "_0" in an
        // inner object, and a kind without a value still writes an empty inner object.
        QCOMPARE(EditTarget::field(ListingFieldKey::name).toJson(), parse(R"({"field":{"_0":"name"}})"));
        QCOMPARE(EditTarget::locale(QStringLiteral("de-DE")).toJson(), parse(R"({"locale":{"_0":"de-DE"}})"));
        QCOMPARE(EditTarget::code().toJson(), parse(R"({"code":{}})"));
    }

    void editTargetDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // Read in two ways: an EditTarget::Kind when ok is true, a DecodingError::Kind when it is
        // false.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        const int none = -1;
        // Only recognised kind names are counted, so a stray key beside one of them does no harm.
        QTest::newRow("extra unknown key ignored") << QByteArray(R"({"screenshots":{},"other":1})") << true
                                                   << int(EditTarget::Kind::screenshots) << QString();
        QTest::newRow("payload extra keys ignored") << QByteArray(R"({"locale":{"_0":"fr","x":2}})") << true
                                                    << int(EditTarget::Kind::locale) << QString();
        // Two recognised names are ambiguous and none is meaningless. Both give the same error and
        // text, since exactly one is expected.
        QTest::newRow("two case names") << QByteArray(R"({"field":{"_0":"name"},"code":{}})") << false
                                        << int(DecodingError::Kind::typeMismatch)
                                        << QStringLiteral("Invalid number of keys found, expected one.");
        QTest::newRow("no case name") << QByteArray(R"({"other":{}})") << false
                                      << int(DecodingError::Kind::typeMismatch)
                                      << QStringLiteral("Invalid number of keys found, expected one.");
        // The inner value must be an object even for a kind that carries nothing, so true is
        // rejected.
        QTest::newRow("payload not an object") << QByteArray(R"({"screenshots":true})") << false
                                               << int(DecodingError::Kind::typeMismatch) << QString();
        // A missing "_0" and an unknown value under "_0" are told apart: the first is keyNotFound,
        // the second, here "Name" instead of "name", is dataCorrupted.
        QTest::newRow("field without _0") << QByteArray(R"({"field":{}})") << false
                                          << int(DecodingError::Kind::keyNotFound) << QString();
        QTest::newRow("unknown field key") << QByteArray(R"({"field":{"_0":"Name"}})") << false
                                           << int(DecodingError::Kind::dataCorrupted) << QString();
        Q_UNUSED(none);
    }

    void editTargetDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        QFETCH(QString, description);
        const auto target = EditTarget::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(target.hasValue(), ok);
        if (ok) {
            QCOMPARE(int(target->kind()), kind);
        } else {
            QCOMPARE(int(target.error().kind), kind);
            // An empty description in the row means that the wording is not checked, only the
            // error kind.
            if (!description.isEmpty())
                QCOMPARE(target.error().description, description);
        }
    }

    void findingDecodingFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");  // undefined removes the key
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("kind");
        QTest::newRow("lower-case confidence") << "confidence" << QJsonValue("high") << false
                                               << int(DecodingError::Kind::dataCorrupted);
        QTest::newRow("missing why") << "why" << QJsonValue(QJsonValue::Undefined) << false
                                     << int(DecodingError::Kind::keyNotFound);
        // A value of the wrong JSON type is a typeMismatch. A number that cannot become an int,
        // such as 2.5 or 4294967296 (2 to the power 32), has the right type but is dataCorrupted.
        QTest::newRow("points as text") << "points" << QJsonValue("3") << false
                                        << int(DecodingError::Kind::typeMismatch);
        QTest::newRow("fractional points") << "points" << QJsonValue(2.5) << false
                                           << int(DecodingError::Kind::dataCorrupted);
        QTest::newRow("points beyond int") << "points" << QJsonValue(4294967296.0) << false
                                           << int(DecodingError::Kind::dataCorrupted);
        // For the optional keys null means the same as absent, so the result equals bareFinding().
        // Any other wrong type, like the number in the next row, is still an error.
        QTest::newRow("fixLabel null") << "fixLabel" << QJsonValue(QJsonValue::Null) << true << 0;
        QTest::newRow("fixLabel number") << "fixLabel" << QJsonValue(1) << false
                                         << int(DecodingError::Kind::typeMismatch);
        QTest::newRow("target null") << "target" << QJsonValue(QJsonValue::Null) << true << 0;
        QTest::newRow("unknown key") << "colour" << QJsonValue("red") << true << 0;
        QTest::newRow("evidence of numbers") << "evidence" << QJsonValue(QJsonArray{1}) << false
                                             << int(DecodingError::Kind::typeMismatch);
        // An error inside the nested concession fails the whole finding; the concession is not
        // quietly dropped.
        QTest::newRow("concession missing reply") << "concession"
                                                  << QJsonValue(QJsonObject{{"acknowledgement", ""},
                                                                            {"wouldAccept", ""},
                                                                            {"remainingPoints", 0},
                                                                            {"reason", ""}})
                                                  << false << int(DecodingError::Kind::keyNotFound);
    }

    void findingDecodingFailures()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        // Each row starts from valid JSON and touches one key, so that key alone decides the
        // outcome.
        QJsonObject json = bareFinding().toJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        const auto f = Finding::fromJson(json);
        QCOMPARE(f.hasValue(), ok);
        // Accepted changes must leave no trace: a null optional or an unknown key gives back the
        // plain finding.
        if (ok)
            QCOMPARE(*f, bareFinding());
        else
            QCOMPARE(int(f.error().kind), kind);
    }

    void equality()
    {
        // Both targets carry the text "name", so only their kinds tell them apart.
        QVERIFY(EditTarget::field(ListingFieldKey::name) != EditTarget::locale(QStringLiteral("name")));
        QVERIFY(EditTarget::locale(QStringLiteral("de-DE")) != EditTarget::locale(QStringLiteral("de-de")));
        Finding a = bareFinding();
        Finding b = a;
        // A concession with default members still counts as present, so it differs from having
        // none.
        a.concession = Concession{};
        QVERIFY(a != b);
        b.concession = Concession{};
        QCOMPARE(a, b);
        // Equal findings must hash alike, or hashed containers would keep both.
        QCOMPARE(qHash(a), qHash(b));
    }

    void urlHealthSummary_data()
    {
        QTest::addColumn<URLHealth>("health");
        QTest::addColumn<QString>("summary");
        QTest::newRow("answered") << URLHealth{.status = 404, .milliseconds = 212, .isHTTPS = true}
                                  << QStringLiteral("HTTP 404 \u00B7 HTTPS \u00B7 212 ms");
        QTest::newRow("plain http") << URLHealth{.status = 200, .milliseconds = 5, .isHTTPS = false}
                                    << QStringLiteral("HTTP 200 \u00B7 not HTTPS \u00B7 5 ms");
        // Without a status and without an error the summary says "No response" but keeps the
        // scheme and the time.
        QTest::newRow("no status") << URLHealth{.status = std::nullopt, .milliseconds = 9, .isHTTPS = true}
                                   << QStringLiteral("No response \u00B7 HTTPS \u00B7 9 ms");
        // An error takes over the whole line: neither the scheme nor the 30 ms appears.
        QTest::newRow("failed") << URLHealth{.milliseconds = 30, .isHTTPS = false, .error = QStringLiteral("connection failed")}
                                << QStringLiteral("Unreachable \u00B7 connection failed");
    }

    void urlHealthSummary()
    {
        QFETCH(URLHealth, health);
        QFETCH(QString, summary);
        QCOMPARE(health.summary(), summary);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFindings)
#include "tst_findings.moc"
