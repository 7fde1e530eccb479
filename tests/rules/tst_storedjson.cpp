/*
 * Checks that stored JSON is read strictly by field type, written without padding and read back
 * unchanged, and that a separate scan of raw JSON text agrees with Qt's parser. The table-driven
 * tests come in pairs, one slot filling rows and its partner running once per row. Field calls on
 * a reader or writer can go on after a failure, so the tests ask ok() at the end instead of after
 * each call. The scan is tried first on fixed texts and then on thousands of randomly mutated
 * documents, with QJsonDocument as the judge.
 */
#include "json/JsonScan.h"
#include "json/OrderedWriter.h"
#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace StoredJSON;

namespace {

// Every case reads one field "v" from an object and reports what it got, or "FAIL".
QString readAs(const QString &kind, const QByteArray &json)
{
    // A document that is no JSON object gets a result of its own, so a row can tell that apart
    // from a field that was refused.
    const std::optional<QJsonObject> object = decodeObject(json);
    if (!object)
        return QStringLiteral("NOT JSON");
    // A kind that matches no branch below reads nothing and leaves out empty, which is also what
    // the "bytes empty" row expects. A new kind therefore needs its own branch before rows can use
    // it.
    Reader reader(*object);
    QString out;
    const QString key = QStringLiteral("v");
    if (kind == u"text")
        out = reader.text(key);
    else if (kind == u"integer")
        out = QString::number(reader.integer(key));
    else if (kind == u"number")
        out = QString::number(reader.number(key));
    else if (kind == u"boolean")
        out = reader.boolean(key) ? QStringLiteral("true") : QStringLiteral("false");
    else if (kind == u"date")
        out = reader.date(key).toString(Qt::ISODateWithMs);
    else if (kind == u"bytes")
        out = QString::fromLatin1(reader.bytes(key).toHex());
    else if (kind == u"uuid")
        out = uuidText(reader.uuid(key));
    else if (kind == u"optionalText") {
        // A missing key and a null both arrive here as nullopt without failing the reader; a value
        // of the wrong type does fail it.
        const auto v = reader.optionalText(key);
        out = v ? *v : QStringLiteral("none");
    } else if (kind == u"textList")
        out = reader.textList(key).join(u'|');
    // The field calls return a value even when they fail, so out means something only once ok()
    // has been asked.
    return reader.ok() ? out : QStringLiteral("FAIL");
}

} // namespace

// QTest runs the private slots in the order declared and finds a table by adding _data to the
// test's name. Renaming one slot of a pair without the other leaves the test without its rows.
class TestStoredJSON : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void writingRoundTrips();
    void nonFiniteNumbersCannotBeWritten();
    void everyCharacterRoundTrips_data();
    void everyCharacterRoundTrips();
    void textStoredWithARawByteOrderMarkStillReads();
    void integerKeys_data();
    void integerKeys();
    void firstFailureIsReported_data();
    void firstFailureIsReported();
    void scanFindsTheMembers_data();
    void scanFindsTheMembers();
    void scanVouchesOnlyForWhatQtReads();
};

void TestStoredJSON::reading_data()
{
    // The values streamed into a row must follow the order and types of these columns. A plain
    // literal is streamed as a QString, which is why the JSON is wrapped in QByteArray.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << "text" << QByteArray(R"({"v":"hé"})") << "hé";
    QTest::newRow("text missing") << "text" << QByteArray(R"({})") << "FAIL";
    QTest::newRow("text null") << "text" << QByteArray(R"({"v":null})") << "FAIL";
    QTest::newRow("text from number") << "text" << QByteArray(R"({"v":3})") << "FAIL";
    QTest::newRow("unknown keys ignored") << "text" << QByteArray(R"({"v":"a","other":[1,2]})") << "a";
    QTest::newRow("integer") << "integer" << QByteArray(R"({"v":-42})") << "-42";
    // This is 2^53 + 1, which a double cannot hold: read through one, it would come back as
    // 9007199254740992.
    QTest::newRow("integer beyond 2^53") << "integer" << QByteArray(R"({"v":9007199254740993})") << "9007199254740993";
    QTest::newRow("integer at the 64-bit minimum") << "integer" << QByteArray(R"({"v":-9223372036854775808})") << "-9223372036854775808";
    // 1e19 is a whole number but lies above the 64-bit maximum of about 9.22e18, so it must fail
    // and not be clamped or wrapped.
    QTest::newRow("integer beyond 64 bits") << "integer" << QByteArray(R"({"v":1e19})") << "FAIL";
    QTest::newRow("integer refuses fraction") << "integer" << QByteArray(R"({"v":1.5})") << "FAIL";
    QTest::newRow("integer refuses boolean") << "integer" << QByteArray(R"({"v":true})") << "FAIL";
    QTest::newRow("integer refuses text") << "integer" << QByteArray(R"({"v":"3"})") << "FAIL";
    QTest::newRow("number") << "number" << QByteArray(R"({"v":0.25})") << "0.25";
    QTest::newRow("number from integer") << "number" << QByteArray(R"({"v":7})") << "7";
    QTest::newRow("number refuses boolean") << "number" << QByteArray(R"({"v":false})") << "FAIL";
    QTest::newRow("boolean") << "boolean" << QByteArray(R"({"v":true})") << "true";
    QTest::newRow("boolean refuses 1") << "boolean" << QByteArray(R"({"v":1})") << "FAIL";
    // Dates are stored as seconds from the start of 2001 in UTC. In the next row 86400.5 is one
    // day and half a second, and negative values count back from the same point.
    QTest::newRow("date zero is 2001") << "date" << QByteArray(R"({"v":0})") << "2001-01-01T00:00:00.000Z";
    QTest::newRow("date with fraction") << "date" << QByteArray(R"({"v":86400.5})") << "2001-01-02T00:00:00.500Z";
    QTest::newRow("date before 2001") << "date" << QByteArray(R"({"v":-1})") << "2000-12-31T23:59:59.000Z";
    QTest::newRow("date out of range") << "date" << QByteArray(R"({"v":1e300})") << "FAIL";
    QTest::newRow("date refuses text") << "date" << QByteArray(R"({"v":"2001-01-01"})") << "FAIL";
    // AAEC gives the bytes 00 01 02 and /w== gives ff. The row without padding below holds the
    // same data in six characters and is refused, because the length must be a multiple of four.
    QTest::newRow("bytes") << "bytes" << QByteArray(R"({"v":"AAEC/w=="})") << "000102ff";
    QTest::newRow("bytes empty") << "bytes" << QByteArray(R"({"v":""})") << "";
    QTest::newRow("bytes without padding") << "bytes" << QByteArray(R"({"v":"AAEC/w"})") << "FAIL";
    QTest::newRow("bytes not base64") << "bytes" << QByteArray(R"({"v":"AA*C"})") << "FAIL";
    QTest::newRow("uuid upper") << "uuid" << QByteArray(R"({"v":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})")
                                << "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // Either case is read, but uuidText gives capitals, so both rows expect the same text.
    QTest::newRow("uuid lower reads") << "uuid" << QByteArray(R"({"v":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})")
                                      << "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    QTest::newRow("uuid braces refused") << "uuid" << QByteArray(R"({"v":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"})") << "FAIL";
    QTest::newRow("uuid short refused") << "uuid" << QByteArray(R"({"v":"E621E1F8-C36C-495A-93FC"})") << "FAIL";
    QTest::newRow("optional missing") << "optionalText" << QByteArray(R"({})") << "none";
    QTest::newRow("optional null") << "optionalText" << QByteArray(R"({"v":null})") << "none";
    QTest::newRow("optional wrong type") << "optionalText" << QByteArray(R"({"v":false})") << "FAIL";
    QTest::newRow("text list") << "textList" << QByteArray(R"({"v":["a","b"]})") << "a|b";
    QTest::newRow("text list with a number") << "textList" << QByteArray(R"({"v":["a",1]})") << "FAIL";
    QTest::newRow("not json") << "text" << QByteArray("{nope") << "NOT JSON";
    QTest::newRow("array is not an object") << "text" << QByteArray("[]") << "NOT JSON";
}

void TestStoredJSON::reading()
{
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // calls.
    QFETCH(QString, kind);
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QCOMPARE(readAs(kind, json), expected);
}

void TestStoredJSON::writingRoundTrips()
{
    // A quarter of a second is exact in binary, so the stored double can be compared for equality
    // below without rounding trouble.
    const QDateTime date = QDateTime::fromString(QStringLiteral("2026-03-04T05:06:07.250Z"), Qt::ISODateWithMs);
    const QUuid id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    Writer writer;
    // The byte array is given its length because its first byte is zero and would otherwise end
    // the string at once.
    writer.text(QStringLiteral("t"), QStringLiteral("x"))
        .integer(QStringLiteral("i"), 3)
        .date(QStringLiteral("d"), date)
        .bytes(QStringLiteral("b"), QByteArray("\x00\xff", 2))
        .uuid(QStringLiteral("u"), id)
        .optionalText(QStringLiteral("absent"), std::nullopt);
    QVERIFY(writer.ok());
    const std::optional<QByteArray> bytes = encode(writer.object());
    // QVERIFY returns from the test when it fails, so the dereference below is reached only with a
    // value.
    QVERIFY(bytes);
    // None of the values written above holds a space or a line break, so one found here could only
    // come from layout.
    QVERIFY(!bytes->contains(' ') && !bytes->contains('\n'));
    const QJsonObject object = *decodeObject(*bytes);
    // An empty optional leaves its key out altogether; it is not written as null.
    QVERIFY(!object.contains(QStringLiteral("absent")));
    QCOMPARE(object.value(QStringLiteral("u")).toString(), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    // From the start of 2001 to 4 March 2026 is 9193 days, or 794275200 seconds; 05:06:07.250 adds
    // 18367.25.
    QCOMPARE(object.value(QStringLiteral("d")).toDouble(), 794293567.25);
    QCOMPARE(object.value(QStringLiteral("b")).toString(), QStringLiteral("AP8="));

    Reader reader(object);
    QCOMPARE(reader.date(QStringLiteral("d")), date);
    QCOMPARE(reader.uuid(QStringLiteral("u")), id);
    QCOMPARE(reader.integer(QStringLiteral("i")), 3);
    QVERIFY(reader.ok());
}

void TestStoredJSON::nonFiniteNumbersCannotBeWritten()
{
    // JSON has no form for NaN or infinity, and Qt's own writer would put null in their place,
    // losing the value without a word.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Writer writer;
        writer.number(QStringLiteral("n"), bad);
        QVERIFY(!writer.ok());
        // Even an object assembled by hand is refused, nested or not.
        QVERIFY(!encode(writer.object()));
        // The bad number sits in an object in an array in an object, so a check of the top level
        // alone would miss it.
        QJsonObject outer{{QStringLiteral("inner"), QJsonArray{QJsonObject{{QStringLiteral("x"), bad}}}}};
        QVERIFY(!encode(outer));
        QVERIFY(!encode(QJsonArray{1, bad}));
    }
}

// Qt's reader drops a U+FEFF that opens a string; the stored form must keep it, in values, keys,
// nested arrays, and from the token writer too.
void TestStoredJSON::everyCharacterRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    const QChar bom(0xFEFF);
    QTest::newRow("leading mark") << bom + QStringLiteral("Promo");
    QTest::newRow("mark alone") << QString(bom);
    QTest::newRow("two marks") << QString(bom) + bom + QStringLiteral("x");
    // Written out, this is an escaped quote followed by the mark. The quote does not open a
    // string, so code that looks for a quote followed by a mark must not take this for a leading
    // one.
    QTest::newRow("mark after a quote") << QStringLiteral("\"") + bom;
    QTest::newRow("mark inside") << QStringLiteral("a") + bom + QStringLiteral("b");
    // These are six ordinary characters starting with a backslash. The backslash has to be escaped
    // when written, or the reader would turn them into the mark itself.
    QTest::newRow("escaped text as it stands") << QStringLiteral("\\ufeff");
    QTest::newRow("plain") << QStringLiteral("Track food fast");
}

void TestStoredJSON::everyCharacterRoundTrips()
{
    QFETCH(QString, text);
    // The text serves as a value, a key and an array element at once. A row must not use "v" or
    // "a" as its text, since it would then collide with one of the fixed keys.
    const QJsonObject object{{QStringLiteral("v"), text}, {text, 1}, {QStringLiteral("a"), QJsonArray{text}}};
    const std::optional<QByteArray> bytes = encode(object);
    QVERIFY(bytes);
    QCOMPARE(decodeObject(*bytes), object);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(decodeArray(compact(QJsonArray{object, text})), (QJsonArray{object, text}));

    OrderedWriter writer;
    // The token writer is driven in document order: a key comes before its value, and the object
    // is closed before bytes() is read.
    writer.beginObject();
    writer.key(text);
    writer.text(text);
    writer.key(QStringLiteral("kept"));
    writer.value(QJsonArray{text});
    writer.endObject();
    QVERIFY(writer.ok());
    QCOMPARE(decodeObject(writer.bytes()), (QJsonObject{{text, text}, {QStringLiteral("kept"), QJsonArray{text}}}));
}

// What is on disk today, the mark written raw, reads as it always did.
void TestStoredJSON::textStoredWithARawByteOrderMarkStillReads()
{
    // A hex escape in a literal runs on for as long as hex digits follow. It ends after BF here
    // only because P is not one, so a text starting with A to F would need the literal split.
    const std::optional<QJsonObject> object = decodeObject("{\"v\":\"\xEF\xBB\xBFPromo\",\"w\":\"x\xEF\xBB\xBF\"}");
    QVERIFY(object);
    // The raw mark that opens the string is lost in reading, while the one at the end of "w"
    // survives.
    QCOMPARE(object->value(QStringLiteral("v")).toString(), QStringLiteral("Promo"));
    QCOMPARE(object->value(QStringLiteral("w")).toString(), QStringLiteral("x") + QChar(0xFEFF));
}

void TestStoredJSON::integerKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("expected"); // -999 means refused
    QTest::newRow("plain") << "12" << qint64(12);
    QTest::newRow("negative") << "-3" << qint64(-3);
    // QString's own number parsing skips surrounding spaces, so a key read with it alone would be
    // accepted here as 5.
    QTest::newRow("space") << " 5" << qint64(-999);
    QTest::newRow("hex") << "0x5" << qint64(-999);
    QTest::newRow("fraction") << "1.0" << qint64(-999);
    QTest::newRow("empty") << "" << qint64(-999);
}

void TestStoredJSON::integerKeys()
{
    QFETCH(QString, key);
    QFETCH(qint64, expected);
    // The fallback stands for a refusal, so no row can use -999 as a key that is meant to be read.
    QCOMPARE(integerKey(key).value_or(-999), expected);
}

void TestStoredJSON::firstFailureIsReported_data()
{
    // Reads "a" as text, "b" as an int, "c" as a date and "d" as a text list, in that order.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    // The rows below copy this valid document and replace one piece. If the piece searched for no
    // longer matches, the document stays valid and the test fails at its check that the reader is
    // not ok.
    const QByteArray good = R"({"a":"x","b":1,"c":0,"d":["y"]})";
    QTest::newRow("missing key") << QByteArray(R"({"b":1,"c":0,"d":[]})")
        << int(DecodingError::Kind::keyNotFound) << "a";
    QTest::newRow("null value") << QByteArray(R"({"a":null,"b":1,"c":0,"d":[]})")
        << int(DecodingError::Kind::valueNotFound) << "a";
    QTest::newRow("wrong kind") << QByteArray(good).replace(R"("b":1)", R"("b":"1")")
        << int(DecodingError::Kind::typeMismatch) << "b";
    // 4294967296 is 2^32: a proper integer, but too wide for int32. That counts as corrupted data,
    // whereas the quoted "1" in the row above is a type mismatch.
    QTest::newRow("int beyond 32 bits") << QByteArray(good).replace(R"("b":1)", R"("b":4294967296)")
        << int(DecodingError::Kind::dataCorrupted) << "b";
    QTest::newRow("date out of range") << QByteArray(good).replace(R"("c":0)", R"("c":1e14)")
        << int(DecodingError::Kind::dataCorrupted) << "c";
    // A bad element is reported under the key of the list, with nothing to say which element it
    // was.
    QTest::newRow("list element null") << QByteArray(good).replace(R"(["y"])", R"(["y",null])")
        << int(DecodingError::Kind::valueNotFound) << "d";
    // All four reads fail on this document: "a" and "d" are missing, "b" and "c" hold text. The
    // error must still name "a", the first one asked for.
    QTest::newRow("only the first failure") << QByteArray(R"({"b":"1","c":"now"})")
        << int(DecodingError::Kind::keyNotFound) << "a";
}

void TestStoredJSON::firstFailureIsReported()
{
    QFETCH(QByteArray, json);
    QFETCH(int, kind);
    QFETCH(QString, key);
    Reader reader(*decodeObject(json));
    // The reads go on after a failure and their results are dropped. Their order decides which
    // error counts as first, so it has to match the order the rows assume.
    reader.text(QStringLiteral("a"));
    reader.int32(QStringLiteral("b"));
    reader.date(QStringLiteral("c"));
    reader.textList(QStringLiteral("d"));
    QVERIFY(!reader.ok());
    QCOMPARE(int(reader.error()->kind), kind);
    QCOMPARE(reader.error()->key, key);
}

void TestStoredJSON::scanFindsTheMembers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("members"); // key=value, as written; "refused" when the scan says nothing
    QTest::addColumn<QStringList>("inner");   // those of the objects held by "c", read in the same scan
    QTest::newRow("empty") << QByteArray(" {} ") << QStringList() << QStringList();
    // The brace inside the string "}" must not close the object. Spaces around keys, colons and
    // commas are dropped, but those within a value are kept as written.
    QTest::newRow("nested and spaced")
        << QByteArray("{\n\t\"a\" : [1, {\"b\": null}] ,\"c\":{\"d\":\"}\"},\"e\":-0.5e+10 }")
        << QStringList{"a=[1, {\"b\": null}]", "c={\"d\":\"}\"}", "e=-0.5e+10"} << QStringList{"d=\"}\""};
    // A repeated key is listed twice and not merged, and the inner list gathers the members of
    // both objects in order.
    QTest::newRow("an inner key written twice")
        << QByteArray(R"({"c":{"x":1},"c":{ "y" : [2] }})") << QStringList{R"(c={"x":1})", R"(c={ "y" : [2] })"}
        << QStringList{"x=1", "y=[2]"};
    // The inner key counts at the top level only, so a "c" inside "a" adds nothing to the inner
    // list.
    QTest::newRow("an inner key deeper down") << QByteArray(R"({"a":{"c":{"x":1}}})")
                                              << QStringList{R"(a={"c":{"x":1}})"} << QStringList();
    QTest::newRow("an inner key holding no object")
        << QByteArray(R"({"c":[{"x":1}]})") << QStringList{R"(c=[{"x":1}])"} << QStringList();
    QTest::newRow("a bad inner object") << QByteArray(R"({"c":{"x":}})") << QStringList{"refused"} << QStringList();
    // Keys are handed back undecoded, with their backslashes. The second member has an empty key,
    // so it shows as "=true".
    QTest::newRow("escapes stay in the key") << QByteArray(R"({"a\"b\u00e9":"\\","":true})")
                                             << QStringList{R"(a\"b\u00e9="\\")", "=true"} << QStringList();
    QTest::newRow("UTF-8") << QByteArray("{\"k\xc3\xa9\":\"\xe2\x82\xac\xf0\x9f\x98\x80\"}")
                           << QStringList{QString::fromUtf8("k\xc3\xa9=\"\xe2\x82\xac\xf0\x9f\x98\x80\"")} << QStringList();
    const QStringList refused{"refused"};
    QTest::newRow("an array") << QByteArray("[1]") << refused << QStringList();
    QTest::newRow("nothing") << QByteArray("") << refused << QStringList();
    QTest::newRow("cut short") << QByteArray(R"({"a":[1,2)") << refused << QStringList();
    QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})") << refused << QStringList();
    QTest::newRow("garbage after") << QByteArray(R"({"a":1} x)") << refused << QStringList();
    QTest::newRow("leading zero") << QByteArray(R"({"a":01})") << refused << QStringList();
    QTest::newRow("bare minus") << QByteArray(R"({"a":-})") << refused << QStringList();
    QTest::newRow("raw control character") << QByteArray("{\"a\":\"\x01\"}") << refused << QStringList();
    QTest::newRow("unknown escape") << QByteArray(R"({"a":"\x"})") << refused << QStringList();
    QTest::newRow("short \\u escape") << QByteArray(R"({"a":"\u12"})") << refused << QStringList();
    QTest::newRow("signed \\u escape") << QByteArray(R"({"a":"\u+12a"})") << refused << QStringList();
    // This pair is valid JSON for one emoji, yet the scan refuses it. Refusing what Qt could read
    // is allowed; accepting what Qt would refuse is not.
    QTest::newRow("escaped surrogate") << QByteArray(R"({"a":"\ud83d\ude00"})") << refused << QStringList();
    // C0 AF spells a slash in two bytes where one is enough, and ED A0 80 in the next row spells
    // the surrogate U+D800. UTF-8 allows neither.
    QTest::newRow("overlong UTF-8") << QByteArray("{\"a\":\"\xc0\xaf\"}") << refused << QStringList();
    QTest::newRow("UTF-8 surrogate") << QByteArray("{\"a\":\"\xed\xa0\x80\"}") << refused << QStringList();
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{}") << refused << QStringList();
    QTest::newRow("exponent past 99") << QByteArray(R"({"a":1e400})") << refused << QStringList();
    // The 512 arrays sit inside the object, which makes 513 levels in all.
    QTest::newRow("nested past 512") << QByteArray("{\"a\":" + QByteArray(512, '[') + QByteArray(512, ']') + "}")
                                     << refused << QStringList();
}

void TestStoredJSON::scanFindsTheMembers()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, members);
    QFETCH(QStringList, inner);
    QList<JsonScan::Member> innerScanned;
    const std::optional<QList<JsonScan::Member>> scanned = JsonScan::objectMembers(text, "c", &innerScanned);
    // A refusal must not depend on whether an inner key was asked for. What innerScanned holds at
    // that point is left unchecked.
    if (members == QStringList{"refused"}) {
        QVERIFY(!scanned);
        QVERIFY(!JsonScan::objectMembers(text));
        return;
    }
    QVERIFY(scanned);
    const auto written = [](const QList<JsonScan::Member> &list) {
        QStringList out;
        for (const JsonScan::Member &member : list)
            out.append(QString::fromUtf8(member.key) + u'=' + QString::fromUtf8(member.value));
        return out;
    };
    QCOMPARE(written(*scanned), members);
    QCOMPARE(written(innerScanned), inner);
    QCOMPARE(written(JsonScan::objectMembers(text).value()), members);
}

// Mutated documents, one byte changed, added or dropped at a time: whatever the scan vouches for,
// Qt's reader reads, member for member.
void TestStoredJSON::scanVouchesOnlyForWhatQtReads()
{
    const QByteArray seed = QByteArrayLiteral(
        "{\"days\":[{\"date\":\"2026-03-01\",\"n\":-12.5e3}],\"t\":{\"2026-03-01\":{\"US\":7,\"MX\":0}},"
        "\"s\":\"a\\\"b\\u00e9\\n\xc3\xa9\",\"ok\":true,\"none\":null,\"list\":[[],{},\"\",0]}");
    // Besides JSON's punctuation, digits and the letters of true, false and null, this holds a
    // control character and bytes that make or break UTF-8 sequences, so mutations often land near
    // the edges of the grammar.
    const QByteArray alphabet = QByteArrayLiteral("{}[]\",:\\/ 0123456789-+.eEtrufalsn\x01\x7f\xc3\xa9\xed\xff");
    // The fixed seed gives the same documents on every run, so a failure can be repeated.
    QRandomGenerator random(20261229);
    int vouched = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = seed;
        for (int change = 1 + int(random.bounded(3)); change > 0; --change) {
            // The position may equal the size, which lets an insertion append. Replacing and
            // removing need an existing byte, so they check it first and otherwise change nothing.
            const qsizetype at = random.bounded(text.size() + 1);
            const char byte = alphabet.at(random.bounded(alphabet.size()));
            switch (random.bounded(3)) {
            case 0:
                if (at < text.size())
                    text[at] = byte;
                break;
            case 1:
                text.insert(at, byte);
                break;
            default:
                if (at < text.size())
                    text.remove(at, 1);
            }
        }
        QList<JsonScan::Member> inner;
        const std::optional<QList<JsonScan::Member>> scanned = JsonScan::objectMembers(text, "t", &inner);
        // Asking for the inner members must not change the verdict on the document.
        QCOMPARE(bool(scanned), bool(JsonScan::objectMembers(text)));
        // A refused document is skipped without asking Qt, because the scan may be stricter than
        // Qt but never looser.
        if (!scanned)
            continue;
        ++vouched;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), text.constData());
        // Of a key written twice, Qt keeps the last.
        QMap<QString, QByteArrayView> last;
        // The map holds views, which own no bytes, so text must stay unchanged until the
        // comparisons are done. Inserting in document order lets a later duplicate replace an
        // earlier one.
        for (const JsonScan::Member &member : *scanned) {
            // Scanned keys keep their escapes while Qt's are decoded, so a key with a backslash
            // could not be looked up by name.
            if (!member.key.contains('\\'))
                last.insert(QString::fromUtf8(member.key), member.value);
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            // The brackets turn a bare value such as true or -12.5e3 into a document that fromJson
            // can read, and the value is then its first element.
            const QJsonDocument value = QJsonDocument::fromJson("[" + it.value().toByteArray() + "]");
            QVERIFY2(value.isArray(), text.constData());
            QCOMPARE(document.object().value(it.key()), value.array().at(0));
        }
        // The inner members read in the same scan are those of the object "t" holds.
        if (std::ranges::count_if(*scanned, [](const JsonScan::Member &member) { return member.key == "t"; }) == 1
            && document.object().value(u"t").isObject()) {
            const QJsonObject t = document.object().value(u"t").toObject();
            QMap<QString, QJsonValue> read;
            bool escaped = false;
            for (const JsonScan::Member &member : std::as_const(inner)) {
                escaped = escaped || member.key.contains('\\');
                if (!member.key.contains('\\'))
                    read.insert(QString::fromUtf8(member.key),
                                QJsonDocument::fromJson("[" + member.value.toByteArray() + "]").array().at(0));
            }
            for (auto it = read.cbegin(); it != read.cend(); ++it)
                QCOMPARE(t.value(it.key()), it.value());
            // The sizes agree only if no key was left out above. Duplicates do no harm, since both
            // sides count distinct keys.
            if (!escaped)
                QCOMPARE(qsizetype(read.size()), t.size());
        }
    }
    // Some of them were valid, so the check above checked something.
    QVERIFY(vouched > 100);
}

// The tests need no window system, so the guiless main is enough. Q_OBJECT stands in a .cpp file
// here, so the moc output has to be included after the class.
QTEST_GUILESS_MAIN(TestStoredJSON)
#include "tst_storedjson.moc"
