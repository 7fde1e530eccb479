/*
 * Exercises decoding and encoding of JSON:API documents, resources and error documents with small
 * inline bodies and a few recorded responses. Success bodies go through Document::decode or
 * Resource::fromJson, error bodies through ErrorDocument::decode. The decoded objects are then
 * checked through their accessors, equality, toJson() or the text they produce for a user. The
 * table-driven tests pair a _data slot, which fills the rows, with a slot of the same name that
 * runs once per row. The tests share no state, so a case can be added or moved without touching
 * the others.
 */
#include "JSONAPI.h"
#include "TestData.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {

// Decodes a body that is expected to be good. A failure is logged with its reason and turned into
// a default Document, so the calling test goes on and has to notice the loss through its own
// checks on the content.
Document decoded(const QByteArray &body)
{
    const auto document = Document::decode(body);
    if (!document) {
        qWarning() << "decoding failed:" << document.error();
        return {};
    }
    return document.value();
}

// Builds a one-resource document around the given attributes, so attribute tests take the full
// decoding path. The text is pasted in unescaped and must be one complete JSON value, such as
// {"one":1}.
Resource resourceWith(const QByteArray &attributesJson)
{
    const QByteArray body = R"({"data":{"type":"apps","id":"1","attributes":)" + attributesJson + "}}";
    // value(0) gives a default Resource when the list is empty, where operator[] would be out of
    // range after a failed decode.
    return decoded(body).data.value(0);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named x_data feeds
// rows to slot x. The names must stay paired, or QFETCH finds no column to read.
class TestJSONAPI : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentShapes_data();
    void documentShapes();
    void includedAndLinksNeverFailTheDocument_data();
    void includedAndLinksNeverFailTheDocument();
    void errorsNameThePlace_data();
    void errorsNameThePlace();
    void attributeAccessors();
    void linkagesAndRelated();
    void jsonValueEquality();
    void resourceEquality_data();
    void resourceEquality();
    void encodingRoundTrips();
    void realDocuments();
    void friendlyText_data();
    void friendlyText();
    void summaryAndRealErrorDocuments();
    void errorDocumentStrictness_data();
    void errorDocumentStrictness();
};

void TestJSONAPI::documentShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: the document fails
    // A single object and an array both end up in the same list, so one object counts as 1 and an
    // empty array as 0.
    QTest::newRow("one object") << QByteArray(R"({"data":{"type":"apps","id":"1"}})") << 1;
    QTest::newRow("empty array") << QByteArray(R"({"data":[]})") << 0;
    QTest::newRow("two resources") << QByteArray(R"({"data":[{"type":"a","id":"1"},{"type":"a","id":"2"}]})") << 2;
    // Null data is a failure even though the member is present. It is not treated like an empty
    // list.
    QTest::newRow("null data") << QByteArray(R"({"data":null})") << -1;
    QTest::newRow("missing data") << QByteArray(R"({"links":{}})") << -1;
    // The first element is good, yet the result is a failure and not a list of one. A caller can't
    // mistake a partly read page for a complete one.
    QTest::newRow("one malformed element fails the array")
        << QByteArray(R"({"data":[{"type":"a","id":"1"},{"type":"a"}]})") << -1;
    QTest::newRow("numeric id") << QByteArray(R"({"data":{"type":"a","id":1}})") << -1;
    QTest::newRow("attributes not an object") << QByteArray(R"({"data":{"type":"a","id":"1","attributes":[]}})") << -1;
    // The linkage has a type but no id. An error this deep inside a relationship still fails the
    // whole document.
    QTest::newRow("relationship data malformed")
        << QByteArray(R"({"data":{"type":"a","id":"1","relationships":{"r":{"data":{"type":"x"}}}}})") << -1;
    QTest::newRow("not JSON") << QByteArray("<html>") << -1;
    // This is valid JSON, so it gets past the parser and has to be turned down for not being an
    // object.
    QTest::newRow("top-level array") << QByteArray("[]") << -1;
}

void TestJSONAPI::documentShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    const auto document = Document::decode(body);
    if (count < 0) {
        QVERIFY(!document);
        QVERIFY(!document.error().isEmpty());
    } else {
        // error() is asked for only after a failure. The message can be evaluated even when the
        // check passes, and a successful result has no error to read.
        QVERIFY2(document, qPrintable(document ? QString() : document.error()));
        QCOMPARE(document->data.size(), count);
    }
}

// The rows hold the members that follow "data" in the body. Damage in them costs the damaged part
// and nothing else: a bad "included" reads as empty and a bad "next" as no link, while decoding
// still succeeds.
void TestJSONAPI::includedAndLinksNeverFailTheDocument_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<int>("included");
    QTest::addColumn<QString>("next");
    // One of the two included resources is good, but the expected count is 0 and not 1: a bad
    // element drops the whole list.
    QTest::newRow("second included lacks id") << QByteArray(R"("included":[{"type":"a","id":"1"},{"type":"a"}])") << 0
                                              << QString();
    QTest::newRow("included not an array") << QByteArray(R"("included":{"type":"a","id":"1"})") << 0 << QString();
    QTest::newRow("next is not a URL") << QByteArray(R"("links":{"next":"http://exa mple.com/<>"})") << 0 << QString();
    QTest::newRow("next is a number") << QByteArray(R"("links":{"next":3})") << 0 << QString();
    QTest::newRow("links without next") << QByteArray(R"("links":{"self":"https://x.test/v1/apps"})") << 0 << QString();
    // The literal ends in two braces, one for links and one for the document. The test appends the
    // document's brace itself, so chopped(1) takes one away. Without it the body would end in
    // three braces and fail to parse.
    QTest::newRow("next") << QByteArray(R"("included":[{"type":"a","id":"1"}],"links":{"next":"https://x.test/v1/apps?cursor=Ag"}})")
                                 .chopped(1)
                          << 1 << QStringLiteral("https://x.test/v1/apps?cursor=Ag");
}

void TestJSONAPI::includedAndLinksNeverFailTheDocument()
{
    QFETCH(QByteArray, rest);
    QFETCH(int, included);
    QFETCH(QString, next);
    // The empty data array meets the one requirement that could fail the document, so the outcome
    // depends on the row's text alone.
    const QByteArray body = R"({"data":[],)" + rest + "}";
    const auto document = Document::decode(body);
    QVERIFY2(document, qPrintable(document ? QString() : document.error()));
    QCOMPARE(document->included.size(), included);
    // A missing link becomes an empty URL and so an empty text, which lets rows without a usable
    // link expect QString().
    QCOMPARE(document->next.value_or(QUrl()).toString(), next);
}

// The messages are compared word for word. They give the place as a dotted path that starts at
// "resource" and grows with each level, for example resource.relationships.app.data.id.
void TestJSONAPI::errorsNameThePlace_data()
{
    QTest::addColumn<QByteArray>("resource");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing id") << QByteArray(R"({"type":"apps"})") << QStringLiteral("No value for \"id\" at resource.");
    QTest::newRow("missing type first") << QByteArray(R"({"id":"1"})") << QStringLiteral("No value for \"type\" at resource.");
    QTest::newRow("numeric type") << QByteArray(R"({"type":1,"id":"1"})")
                                  << QStringLiteral("Expected a string at resource.type but found a number.");
    // A null id is reported as the wrong kind of value, while an absent id gives "No value for".
    // The two cases must stay apart in the decoder.
    QTest::newRow("null id") << QByteArray(R"({"type":"apps","id":null})")
                             << QStringLiteral("Expected a string at resource.id but found null.");
    QTest::newRow("attributes an array") << QByteArray(R"({"type":"apps","id":"1","attributes":[]})")
                                         << QStringLiteral("Expected an object at resource.attributes but found an array.");
    QTest::newRow("relationships a string") << QByteArray(R"({"type":"apps","id":"1","relationships":"x"})")
                                            << QStringLiteral("Expected an object at resource.relationships but found a string.");
    QTest::newRow("relationship a number") << QByteArray(R"({"type":"apps","id":"1","relationships":{"app":3}})")
                                           << QStringLiteral("Expected an object at resource.relationships.app but found a number.");
    QTest::newRow("linkage without id")
        << QByteArray(R"({"type":"apps","id":"1","relationships":{"app":{"data":{"type":"apps"}}}})")
        << QStringLiteral("No value for \"id\" at resource.relationships.app.data.");
    QTest::newRow("linkage with a numeric id")
        << QByteArray(R"({"type":"apps","id":"1","relationships":{"app":{"data":{"type":"apps","id":7}}}})")
        << QStringLiteral("Expected a string at resource.relationships.app.data.id but found a number.");
    // The bad element is the number 5, second in the list. The message gives neither its index nor
    // its kind. It names the list's own path and says an object was expected where an array was
    // found.
    QTest::newRow("bad element of a to-many list reports the list")
        << QByteArray(R"({"type":"apps","id":"1","relationships":{"builds":{"data":[{"type":"builds","id":"1"},5]}}})")
        << QStringLiteral("Expected an object at resource.relationships.builds.data but found an array.");
}

void TestJSONAPI::errorsNameThePlace()
{
    QFETCH(QByteArray, resource);
    QFETCH(QString, error);
    // Calls Resource::fromJson without a Document around it, which is why the paths begin at the
    // resource.
    const auto decoded = Resource::fromJson(QJsonDocument::fromJson(resource).object());
    // A success is mapped to an empty text. A resource that is accepted by mistake then shows up
    // as a mismatch, without error() being read from a successful result.
    QCOMPARE(decoded ? QString() : decoded.error(), error);
}

// Pins the rule that the typed accessors don't convert between kinds: the number 1 is no boolean
// and no string, and the text "1" is no number. Asking for the wrong kind gives nullopt, not a
// default value.
void TestJSONAPI::attributeAccessors()
{
    const Resource r = resourceWith(
        R"({"flag":true,"one":1,"digit":"1","half":2.5,"neg":-2.9,"big":1e300,"none":null,"obj":{"k":"v"},"list":[1],)"
        R"("beyond53":9007199254740993,"int64max":9223372036854775807,"int64min":-9223372036854775808})");
    QCOMPARE(r.attribute("flag")->kind(), JSONValue::Kind::boolean);
    QCOMPARE(r.attribute("one")->kind(), JSONValue::Kind::number);
    QCOMPARE(r.attribute("digit")->kind(), JSONValue::Kind::string);
    QCOMPARE(r.attribute("half")->kind(), JSONValue::Kind::number);
    // Fractions are cut off toward zero: 2.5 reads as 2, and -2.9 below reads as -2, where
    // rounding down would give -3.
    QCOMPARE(r.integer("half"), std::optional<qint64>(2));
    QCOMPARE(r.integer("neg"), std::optional<qint64>(-2));
    QCOMPARE(r.integer("flag"), std::nullopt);
    QCOMPARE(r.integer("digit"), std::nullopt);
    // 1e300 is far outside the qint64 range. It gives no value instead of being clamped to the
    // largest integer.
    QCOMPARE(r.integer("big"), std::nullopt);
    // A number is a double: past 2^53 the nearest double is what an integer reads.
    QCOMPARE(r.integer("beyond53"), std::optional<qint64>(9007199254740992));
    QCOMPARE(r.integer("int64max"), std::nullopt); // the double is 2^63, one past the range
    // The lower end differs from the upper one. -2^63 is exactly a double and also the smallest
    // qint64, so it is accepted. A range check has to include the lower bound and exclude 2^63.
    QCOMPARE(r.integer("int64min"), std::optional<qint64>(std::numeric_limits<qint64>::min()));
    QCOMPARE(r.string("one"), std::nullopt);
    QCOMPARE(r.string("digit"), std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(r.boolean("flag"), std::optional<bool>(true));
    QCOMPARE(r.boolean("one"), std::nullopt);
    // An attribute that is present with the value null is found and has the kind null. A missing
    // attribute gives nullopt, so the two can be told apart.
    QVERIFY(r.attribute("none"));
    QCOMPARE(r.attribute("none")->kind(), JSONValue::Kind::null);
    QCOMPARE(r.string("none"), std::nullopt);
    QCOMPARE(r.attribute("missing"), std::nullopt);
    QCOMPARE(r.attribute("obj")->member("k")->stringValue(), std::optional<QString>(QStringLiteral("v")));
    // member() gives nullopt for an absent key, and the next two lines show the same for a list
    // and a text, which have no members at all.
    QCOMPARE(r.attribute("obj")->member("x"), std::nullopt);
    QCOMPARE(r.attribute("list")->member("k"), std::nullopt);
    QCOMPARE(r.attribute("digit")->member("k"), std::nullopt);

    // Without an attributes object the optional stays empty, and the accessors must cope with that
    // by giving nullopt.
    const Resource bare = decoded(R"({"data":{"type":"a","id":"1"}})").data.value(0);
    QVERIFY(!bare.attributes);
    QCOMPARE(bare.string("name"), std::nullopt);
}

void TestJSONAPI::linkagesAndRelated()
{
    // The fixture covers a relationship's possible forms. For the lookup below, "included" holds
    // id 1 twice and id 2 once, while toMany refers to 2, missing, 1 and 2 in that order.
    const Document document = decoded(R"({"data":{"type":"apps","id":"1","relationships":{
        "onlyLinks":{"links":{"related":"https://x.test/r"}},
        "nullData":{"data":null},
        "emptyMany":{"data":[]},
        "toOne":{"data":{"type":"appInfos","id":"i1"}},
        "toMany":{"data":[{"type":"v","id":"2"},{"type":"v","id":"missing"},{"type":"v","id":"1"},{"type":"v","id":"2"}]}}},
      "included":[{"type":"v","id":"1","attributes":{"n":"first"}},{"type":"v","id":"2","attributes":{"n":"two"}},
                  {"type":"v","id":"1","attributes":{"n":"second"}}]})");
    const Resource app = document.data.value(0);
    // Links without data, null data, an empty list and an unknown name all read as an empty list
    // here. A caller that needs to tell them apart has to look elsewhere than linkages().
    QVERIFY(app.linkages("onlyLinks").isEmpty());
    QVERIFY(app.linkages("nullData").isEmpty());
    QVERIFY(app.linkages("emptyMany").isEmpty());
    QVERIFY(app.linkages("absent").isEmpty());
    QCOMPARE(app.linkages("toOne"), (QList<Resource::Linkage>{{QStringLiteral("appInfos"), QStringLiteral("i1")}}));
    // linkages() returns a list for to-one and to-many alike, so the encoded form is used to see
    // that the difference was kept.
    const QJsonObject json = app.toJson();
    QVERIFY(json["relationships"]["toOne"]["data"].isObject()); // to-one stays one linkage

    QStringList names;
    for (const Resource &r : document.related(app, QStringLiteral("toMany")))
        names.append(r.string("n").value_or(QString()));
    // The result follows the linkages, not the order of "included". Id 2 gives "two", the unknown
    // id is skipped, id 1 gives "first" because the earlier of two duplicates wins, and the
    // repeated 2 gives "two" again.
    QCOMPARE(names, (QStringList{"two", "first", "two"}));
}

void TestJSONAPI::jsonValueEquality()
{
    // The kind is part of equality, so 1 and true differ even though they would be equal as C++
    // numbers.
    QVERIFY(JSONValue::number(1) != JSONValue::boolean(true));
    QVERIFY(JSONValue::number(1) == JSONValue(QJsonValue(qint64(1))));
    // A default-constructed value is JSON null, not some further "unset" state.
    QVERIFY(JSONValue() == JSONValue(QJsonValue(QJsonValue::Null)));
    QVERIFY(JSONValue::string(QStringLiteral("1")) != JSONValue::number(1));
    // a and b are parsed separately, so their equality has to come from comparing nested content.
    // c swaps two array elements, which must make it unequal.
    const auto a = QJsonDocument::fromJson(R"({"x":[1,2,{"y":null}]})").object();
    const auto b = QJsonDocument::fromJson(R"({"x":[1,2,{"y":null}]})").object();
    const auto c = QJsonDocument::fromJson(R"({"x":[2,1,{"y":null}]})").object();
    QVERIFY(JSONValue(a) == JSONValue(b));
    QVERIFY(JSONValue(a) != JSONValue(c));
}

void TestJSONAPI::resourceEquality_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    // The prefix leaves the object open. Each row that uses it adds further members and the
    // closing brace.
    const QByteArray app = R"({"type":"apps","id":"1",)";
    QTest::newRow("a relationship's links do not count")
        << app + R"("relationships":{"v":{"data":[],"links":{"self":"x"}}}})" << app + R"("relationships":{"v":{"data":[]}}})" << true;
    // Explicit null and an absent data member are equal, while the rows below keep both apart from
    // an empty list.
    QTest::newRow("null data is no data") << app + R"("relationships":{"v":{"data":null}}})" << app + R"("relationships":{"v":{}}})" << true;
    QTest::newRow("a relationship without data is still one")
        << app + R"("relationships":{"v":{}}})" << app + R"("relationships":{}})" << false;
    QTest::newRow("no data differs from an empty list")
        << app + R"("relationships":{"v":{}}})" << app + R"("relationships":{"v":{"data":[]}}})" << false;
    QTest::newRow("to-one differs from a list of one")
        << app + R"("relationships":{"v":{"data":{"type":"t","id":"2"}}}})" << app + R"("relationships":{"v":{"data":[{"type":"t","id":"2"}]}}})" << false;
    QTest::newRow("linkage order counts")
        << app + R"("relationships":{"v":{"data":[{"type":"t","id":"2"},{"type":"t","id":"3"}]}}})"
        << app + R"("relationships":{"v":{"data":[{"type":"t","id":"3"},{"type":"t","id":"2"}]}}})" << false;
    // Besides the swapped keys, this row compares 1 with 1.0. They are the same double and so the
    // same value.
    QTest::newRow("attribute key order does not count")
        << app + R"("attributes":{"a":1,"b":[true,null]}})" << app + R"("attributes":{"b":[true,null],"a":1.0}})" << true;
    QTest::newRow("1 is not true") << app + R"("attributes":{"a":1}})" << app + R"("attributes":{"a":true}})" << false;
    QTest::newRow("null attribute differs from none") << app + R"("attributes":{"a":null}})" << app + R"("attributes":{}})" << false;
    // Null attributes count as no attributes, so the left side has an empty object and the right
    // side has none.
    QTest::newRow("empty attributes differ from none") << app + R"("attributes":{}})" << app + R"("attributes":null})" << false;
    QTest::newRow("id") << QByteArray(R"({"type":"apps","id":"1"})") << QByteArray(R"({"type":"apps","id":"2"})") << false;
}

void TestJSONAPI::resourceEquality()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    const auto first = Resource::fromJson(QJsonDocument::fromJson(a).object());
    const auto second = Resource::fromJson(QJsonDocument::fromJson(b).object());
    // Both sides must decode first. Otherwise a typo in a row could be taken for an inequality.
    QVERIFY(first && second);
    QCOMPARE(*first == *second, equal);
    // The comparison is repeated with the sides swapped, so a check that looks at one side's
    // members only is caught.
    QCOMPARE(*second == *first, equal);
}

void TestJSONAPI::encodingRoundTrips()
{
    // One relationship is itself called "links" and holds nothing but a links member. It checks
    // that a relationship's name isn't confused with the member of that name.
    const Document document = decoded(R"({"data":[{"type":"apps","id":"1","attributes":{"name":"A","n":null},
        "relationships":{"one":{"data":{"type":"t","id":"2"}},"many":{"data":[]},"links":{"links":{}}}},
        {"type":"apps","id":"2"}]})");
    for (const Resource &resource : document.data) {
        const auto again = Resource::fromJson(resource.toJson());
        QVERIFY(again);
        QCOMPARE(*again, resource);
    }
    // The round trip can't show this, because null attributes decode as none. The key itself must
    // be left out.
    QVERIFY(!document.data[1].toJson().contains(QStringLiteral("attributes")));
    // The same goes for data: a written null would decode to an equal resource, so its absence
    // from the encoded relationship is checked directly.
    QVERIFY(!document.data[0].toJson().value(QStringLiteral("relationships")).toObject().value(QStringLiteral("links")).toObject().contains(QStringLiteral("data")));
}

void TestJSONAPI::realDocuments()
{
    // Recorded responses bring members the inline bodies don't have. Here they also prove that a
    // next link and numeric attributes are read from real content.
    const Document groups = decoded(TestData::read(QStringLiteral("asc-api-responses/fastlane/testflight/beta_groups.json")));
    QVERIFY(!groups.data.isEmpty());
    QVERIFY(groups.next);
    QCOMPARE(groups.next->host(), QStringLiteral("appstoreconnect.apple.com"));
    QCOMPARE(groups.data[0].string("name"), std::optional<QString>(QStringLiteral("App Store Connect Users")));
    QCOMPARE(groups.data[0].integer("publicLinkLimit"), std::optional<qint64>(10));

    const Document apps = decoded(TestData::read(QStringLiteral("asc-api-responses/fastlane/testflight/apps.json")));
    QVERIFY(!apps.data.isEmpty());
    QVERIFY(!apps.next); // "next": null

    // A bare resource object, not wrapped in a document, is not a document.
    QVERIFY(!Document::decode(TestData::read(QStringLiteral("asc-api-responses/codemagic/app.json"))));

    const Document empty = decoded(
        TestData::read(QStringLiteral("asc-api-responses/eas-cli/appStoreVersions/get-appStoreReviewDetail-200-empty.json")));
    Q_UNUSED(empty);
}

// The rows fall into three groups: known duplicates with a sentence of their own, values already
// used, and the general form "label: title: detail". The label comes from the last part of the
// source pointer.
void TestJSONAPI::friendlyText_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("text");
    // The sentence depends on the code and the pointer together. The locale row below also has a
    // duplicate code but gets different advice.
    QTest::newRow("duplicate name")
        << QByteArray(R"({"code":"ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE","source":{"pointer":"/data/attributes/name"}})")
        << QStringLiteral("Another app on the App Store already uses this name in this language. App names must be "
                          "unique; change the name for this language.");
    QTest::newRow("duplicate locale")
        << QByteArray(R"({"code":"ENTITY_ERROR.DUPLICATE","source":{"pointer":"/data/attributes/locale"}})")
        << QStringLiteral("App Store Connect already has this language for the app. Refresh app data and apply again.");
    // Here the detail text, not the code, marks the value as already used. The pointer supplies
    // the label in parentheses, and the next row shows that the parentheses go away without one.
    QTest::newRow("already used keywords")
        << QByteArray(R"({"detail":"The value has already been used.","source":{"pointer":"/data/attributes/keywords"}})")
        << QStringLiteral("This value is already used (Keywords). Change it and try again.");
    QTest::newRow("already used without pointer") << QByteArray(R"({"detail":"It has already been used."})")
                                                  << QStringLiteral("This value is already used. Change it and try again.");
    // Lower-case "duplicate" is no match, so the item falls through to its plain title.
    QTest::newRow("duplicate test is case-sensitive")
        << QByteArray(R"({"code":"duplicate","title":"T"})") << QStringLiteral("T");
    QTest::newRow("labelled") << QByteArray(R"({"title":"T","detail":"D","source":{"pointer":"/data/attributes/whatsNew"}})")
                              << QStringLiteral("What's New: T: D");
    QTest::newRow("unknown field is its own label")
        << QByteArray(R"({"title":"T","source":{"pointer":"/data/attributes/usesIdfa"}})") << QStringLiteral("usesIdfa: T");
    QTest::newRow("pointer without leading slash")
        << QByteArray(R"({"detail":"D","source":{"pointer":"data/id"}})") << QStringLiteral("id: D");
    QTest::newRow("no pointer") << QByteArray(R"({"title":"T","detail":"D"})") << QStringLiteral("T: D");
    QTest::newRow("only a status") << QByteArray(R"({"status":"409"})") << QString();
    // The label and its colon stay even when there is no title or detail, so the text ends in a
    // colon and a space.
    QTest::newRow("pointer, no message") << QByteArray(R"({"source":{"pointer":"/data/attributes/subtitle"}})")
                                         << QStringLiteral("Subtitle: ");
    // Splitting "//" leaves no usable part, which counts as having no label.
    QTest::newRow("pointer of only slashes") << QByteArray(R"({"title":"T","source":{"pointer":"//"}})")
                                             << QStringLiteral("T");
}

void TestJSONAPI::friendlyText()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, text);
    const auto document = ErrorDocument::decode(R"({"errors":[)" + item + "]}");
    QVERIFY(document);
    QCOMPARE(document->errors.size(), 1);
    QCOMPARE(document->errors[0].friendlyText(), text);
}

void TestJSONAPI::summaryAndRealErrorDocuments()
{
    // One error has a title alone and the other a title with a detail, so both forms and the
    // separator between errors show in one text.
    const auto two = ErrorDocument::decode(R"({"errors":[{"title":"A"},{"title":"B","detail":"C"}]})");
    QVERIFY(two);
    QCOMPARE(two->summary(), QStringLiteral("A · B: C"));
    QCOMPARE(ErrorDocument::decode(R"({"errors":[]})")->summary(), QString());

    const auto notFound = ErrorDocument::decode(TestData::read(QStringLiteral("asc-api-responses/codemagic/error_response.json")));
    QVERIFY(notFound);
    QVERIFY(notFound->summary().startsWith(QStringLiteral("id: ")));
    const auto state = ErrorDocument::decode(
        TestData::read(QStringLiteral("asc-api-responses/codemagic/error_response_entity_state_invalid.json")));
    QVERIFY(state);
    // The title ends in its own full stop, and the joining colon follows it unchanged. Punctuation
    // from the server is not tidied up.
    QCOMPARE(state->summary(),
             QStringLiteral("appStoreVersions with id '409ebefb-ebd1-4f1a-903d-6ba16e013ebf' is not in valid state.: This "
                            "resource cannot be reviewed, please check associated errors to see why."));
    QVERIFY(ErrorDocument::decode(TestData::read(QStringLiteral("asc-api-responses/appstore-sdk-go_invalid.parameter.json"))));
}

// Known members must have the right kind and "errors" must be there, but members the decoder
// doesn't know are let through, as the last row shows.
void TestJSONAPI::errorDocumentStrictness_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("numeric status") << QByteArray(R"({"errors":[{"status":409}]})") << false;
    QTest::newRow("no errors member") << QByteArray(R"({"data":[]})") << false;
    QTest::newRow("empty body") << QByteArray() << false;
    QTest::newRow("html") << QByteArray("<html></html>") << false;
    QTest::newRow("source pointer number") << QByteArray(R"({"errors":[{"source":{"pointer":1}}]})") << false;
    QTest::newRow("extra members") << QByteArray(R"({"errors":[{"id":"x","meta":{},"links":{}}]})") << true;
}

void TestJSONAPI::errorDocumentStrictness()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    QCOMPARE(ErrorDocument::decode(body).has_value(), decodes);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestJSONAPI)
#include "tst_jsonapi.moc"
