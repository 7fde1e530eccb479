#include "PropertyList.h"
#include "PropertyListFormats.h"

#include "TestData.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using Kind = PropertyListError::Kind;
using Dictionary = PropertyList::Dictionary;
using Array = PropertyList::Array;

Q_DECLARE_METATYPE(PropertyList)

namespace {

constexpr qsizetype noLimit = 64 * 1024 * 1024;
// Offset column value for rows whose error offset is not compared.
constexpr qsizetype anyOffset = -1;
// Kind column value for rows that expect a value.
constexpr int noError = -1;

PropertyList str(const QString &text)
{
    return PropertyList::fromString(text);
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELMO_SOURCE_DIR "/tests/platform/plist/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A binary list of already-encoded objects, with offsets as wide as they need to be.
QByteArray binaryList(const QList<QByteArray> &objects, int refSize = 1, quint64 top = 0)
{
    QByteArray out = "bplist00";
    QList<qsizetype> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(out.size());
        out += object;
    }
    const qsizetype table = out.size();
    const int offsetSize = table > 0xFFFF ? 4 : table > 0xFF ? 2 : 1;
    const auto bigEndian = [&out](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    for (const qsizetype offset : offsets)
        bigEndian(quint64(offset), offsetSize);
    out += QByteArray(6, '\0');
    out += char(offsetSize);
    out += char(refSize);
    bigEndian(quint64(objects.size()), 8);
    bigEndian(top, 8);
    bigEndian(quint64(table), 8);
    return out;
}

QByteArray ref(int object, int refSize)
{
    QByteArray out;
    for (int i = refSize - 1; i >= 0; --i)
        out += char((object >> (8 * i)) & 0xFF);
    return out;
}

// Arrays nested `depth` deep, the innermost empty.
QByteArray nestedBinaryArrays(int depth)
{
    QList<QByteArray> objects;
    for (int i = 0; i < depth - 1; ++i)
        objects.append("\xA1" + ref(i + 1, 2));
    objects.append("\xA0");
    return binaryList(objects, 2);
}

QByteArray nestedXmlArrays(int depth)
{
    return "<?xml version=\"1.0\"?><plist>" + QByteArray("<array>").repeated(depth)
        + QByteArray("</array>").repeated(depth) + "</plist>";
}

QByteArray nestedOldStyleArrays(int depth)
{
    return QByteArray("(").repeated(depth) + QByteArray(")").repeated(depth);
}

// Follows dictionary keys and array indexes ("objects/ABC/isa", "targets/0").
const PropertyList *at(const PropertyList &root, const QString &path)
{
    const PropertyList *node = &root;
    for (const QString &step : path.split(u'/')) {
        if (node->isArray()) {
            bool isIndex = false;
            const int index = step.toInt(&isIndex);
            if (!isIndex || index < 0 || index >= node->toArray().size())
                return nullptr;
            node = &node->toArray()[index];
        } else {
            node = node->find(step);
        }
        if (!node)
            return nullptr;
    }
    return node;
}

} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realFilesParse_data();
    void realFilesParse();
    void realFileSpotChecks_data();
    void realFileSpotChecks();
    void oldStyleSyntax_data();
    void oldStyleSyntax();
    void xmlSyntax_data();
    void xmlSyntax();
    void binaryFixturesEqualTheirXml_data();
    void binaryFixturesEqualTheirXml();
    void binaryKeepsEveryType();
    void hostileInputsAreRefused_data();
    void hostileInputsAreRefused();
    void depthLimit_data();
    void depthLimit();
    void sizeLimitRefusesUnparsed();
    void mutantsGiveAValueOrAnError();
    void plainXmlReadingAgreesWithQXmlStreamReader();
};

void TestPropertyList::realFilesParse_data()
{
    QTest::addColumn<QString>("relative");
    const QString root = TestData::path(QStringLiteral("xcode-projects"));
    QDirIterator it(root, {QStringLiteral("project.pbxproj"), QStringLiteral("*.plist"), QStringLiteral("*.entitlements"),
                           QStringLiteral("*.xcprivacy")},
                    QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (!relative.startsWith(u"_trees/"))
            files.append(relative);
    }
    files.sort();
    QVERIFY(files.size() >= 70);
    for (const QString &relative : std::as_const(files))
        QTest::newRow(qPrintable(relative)) << relative;
}

void TestPropertyList::realFilesParse()
{
    QFETCH(QString, relative);
    const QByteArray bytes = TestData::read(QStringLiteral("xcode-projects/") + relative);
    const auto list = PropertyList::read(bytes, noLimit);
    QVERIFY2(list, list ? "" : qPrintable(QStringLiteral("%1 at byte %2").arg(list.error().errorDescription()).arg(list.error().offset)));
    QVERIFY(list->isDictionary());
    if (relative.endsWith(u"project.pbxproj")) {
        // The project object that rootObject names is a PBXProject.
        const PropertyList *root = list->find(QStringLiteral("rootObject"));
        QVERIFY(root && root->isString());
        const PropertyList *isa = at(*list, QStringLiteral("objects/%1/isa").arg(root->toString()));
        QVERIFY(isa);
        QCOMPARE(isa->toString(), QStringLiteral("PBXProject"));
    }
}

void TestPropertyList::realFileSpotChecks_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("path");
    QTest::addColumn<PropertyList>("expected");

    QTest::newRow("object version is a string") << "p0deje__Maccy/Maccy.xcodeproj/project.pbxproj"
                                                << "objectVersion" << str(QStringLiteral("54"));
    QTest::newRow("development region") << "BlueWallet__BlueWallet/ios/BlueWallet.xcodeproj/project.pbxproj"
                                        << "objects/83CBB9F71A601CBA00E9B192/developmentRegion"
                                        << str(QStringLiteral("en_US"));
    QTest::newRow("escaped quotes and line breaks")
        << "Antidote-for-Tox__Antidote/Antidote.xcodeproj/project.pbxproj"
        << "objects/008EF89EF3FF486967EBDAF6/shellScript"
        << str(QStringLiteral("\"${SRCROOT}/Pods/Target Support Files/Pods-ScreenshotsUITests/"
                              "Pods-ScreenshotsUITests-resources.sh\"\n"));
    QTest::newRow("raw utf-8 in a quoted string")
        << "Automattic__simplenote-ios/Simplenote.xcodeproj/project.pbxproj"
        << "objects/3FFBDBEF26FBF132008AD052/buildSettings/INFOPLIST_KEY_NSHumanReadableCopyright"
        << str(QStringLiteral("Copyright © 2021 Automattic. All rights reserved."));
    QTest::newRow("entitlement Boolean") << "p0deje__Maccy/Maccy/Maccy.entitlements"
                                         << "com.apple.security.app-sandbox" << PropertyList::fromBoolean(true);
    QTest::newRow("entitlement array") << "p0deje__Maccy/Maccy/Maccy.entitlements"
                                       << "com.apple.security.temporary-exception.mach-lookup.global-name/1"
                                       << str(QStringLiteral("$(PRODUCT_BUNDLE_IDENTIFIER)-spki"));
    QTest::newRow("privacy manifest reasons") << "BlueWallet__BlueWallet/ios/PrivacyInfo.xcprivacy"
                                              << "NSPrivacyAccessedAPITypes/2/NSPrivacyAccessedAPITypeReasons/1"
                                              << str(QStringLiteral("3B52.1"));
}

void TestPropertyList::realFileSpotChecks()
{
    QFETCH(QString, relative);
    QFETCH(QString, path);
    QFETCH(PropertyList, expected);
    const auto list = PropertyList::read(TestData::read(QStringLiteral("xcode-projects/") + relative), noLimit);
    QVERIFY(list);
    const PropertyList *value = at(*list, path);
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

void TestPropertyList::oldStyleSyntax_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PropertyList>("expected");
    QTest::addColumn<int>("errorKind");
    QTest::addColumn<qsizetype>("offset");

    const auto value = [](const char *name, const QByteArray &text, const PropertyList &expected) {
        QTest::newRow(name) << text << expected << noError << qsizetype(0);
    };
    const auto failure = [](const char *name, const QByteArray &text, Kind kind, qsizetype offset) {
        QTest::newRow(name) << text << PropertyList() << int(kind) << offset;
    };

    value("quoted and unquoted strings", "{ a = b; \"c d\" = 'e f'; path = ../x/y.h; }",
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("b"))},
                                        {QStringLiteral("c d"), str(QStringLiteral("e f"))},
                                        {QStringLiteral("path"), str(QStringLiteral("../x/y.h"))}}));
    value("numbers stay strings", "{ objectVersion = 54; }",
          PropertyList::fromDictionary({{QStringLiteral("objectVersion"), str(QStringLiteral("54"))}}));
    value("escapes", R"("\\ \" \' \n \t \r \a \b \f \v")", str(QStringLiteral("\\ \" ' \n \t \r \a \b \f \v")));
    value("octal escapes", R"("\101\12x\0")", str(QString::fromUtf8("A\nx\0", 4)));
    value("unicode escapes with a surrogate pair", R"("\U00e9\UD83D\UDE00")", str(QStringLiteral("é😀")));
    value("other escaped characters stand for themselves", R"("\$\é")", str(QStringLiteral("$é")));
    value("raw utf-8 and a raw line break", "\"Grüße\nzwei\"", str(QStringLiteral("Grüße\nzwei")));
    value("comments", "/* head */ { // line = x;\n a = /* b */ c; } // tail",
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("c"))}}));
    value("trailing comma", "( a, b, )", PropertyList::fromArray({str(QStringLiteral("a")), str(QStringLiteral("b"))}));
    value("empty containers", "{ a = (); b = {}; }",
          PropertyList::fromDictionary({{QStringLiteral("a"), PropertyList::fromArray({})},
                                        {QStringLiteral("b"), PropertyList::fromDictionary({})}}));
    value("hex data with spaces", "<0fbd 7777\n00>", PropertyList::fromData(QByteArray::fromHex("0fbd777700")));
    value("byte-order mark", "\xEF\xBB\xBF{ a = b; }",
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("b"))}}));
    value("strings file without braces", "\"a\" = \"b\";\nc = d;",
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("b"))},
                                        {QStringLiteral("c"), str(QStringLiteral("d"))}}));
    auto utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    value("utf-16 strings file", utf16.encode(QStringLiteral("\"a\" = \"é\";")),
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("é"))}}));
    value("later duplicate key wins", "{ a = 1; a = 2; }",
          PropertyList::fromDictionary({{QStringLiteral("a"), str(QStringLiteral("2"))}}));

    failure("unterminated string", "{ a = \"abc; }", Kind::unexpectedEnd, 6);
    failure("unterminated comment", "{ /* a = b; }", Kind::unexpectedEnd, 2);
    failure("unclosed array", "( a, b", Kind::unexpectedEnd, 6);
    failure("missing semicolon", "{ a = b }", Kind::unexpectedCharacter, 8);
    failure("empty comma in array", "( a, , b )", Kind::unexpectedCharacter, 5);
    failure("odd number of hex digits", "<0fb>", Kind::invalidData, 4);
    failure("non-hex data", "<0g>", Kind::invalidData, 2);
    failure("invalid utf-8", "\"ok\xC3(\"", Kind::invalidText, 1);
    failure("container as key", "{ (a) = b; }", Kind::keyNotString, 2);
    failure("text after the value", "( a ) b", Kind::trailingContent, 6);
    failure("nothing but a comment", "// empty\n", Kind::unexpectedEnd, 9);
    failure("error offset counts the byte-order mark", "\xEF\xBB\xBF(", Kind::unexpectedEnd, 4);
}

void TestPropertyList::oldStyleSyntax()
{
    QFETCH(QByteArray, text);
    QFETCH(PropertyList, expected);
    QFETCH(int, errorKind);
    QFETCH(qsizetype, offset);
    const auto list = PropertyList::read(text, noLimit);
    if (errorKind == noError) {
        QVERIFY2(list, list ? "" : qPrintable(list.error().errorDescription()));
        QCOMPARE(*list, expected);
    } else {
        QVERIFY(!list);
        QCOMPARE(list.error(), (PropertyListError{.kind = Kind(errorKind), .offset = offset}));
    }
}

void TestPropertyList::xmlSyntax_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PropertyList>("expected");
    QTest::addColumn<int>("errorKind");

    const auto wrap = [](const QByteArray &body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
            + body + "</plist>\n";
    };
    const auto value = [&](const char *name, const QByteArray &body, const PropertyList &expected) {
        QTest::newRow(name) << wrap(body) << expected << noError;
    };
    const auto failure = [&](const char *name, const QByteArray &body, Kind kind) {
        QTest::newRow(name) << wrap(body) << PropertyList() << int(kind);
    };

    value("empty string element", "<string/>", str(QString()));
    value("entities and CDATA", "<string>a &amp; <![CDATA[<b>]]></string>", str(QStringLiteral("a & <b>")));
    value("negative integer", "<integer>-42</integer>", PropertyList::fromInteger(-42));
    value("smallest integer", "<integer>-9223372036854775808</integer>",
          PropertyList::fromInteger(std::numeric_limits<qint64>::min()));
    value("real with exponent", "<real>-1.5e3</real>", PropertyList::fromReal(-1500));
    value("base64 with white space", "<data>\n\tAAEC\n\tAw==\n</data>", PropertyList::fromData(QByteArray("\0\1\2\3", 4)));
    value("date counts from 2001", "<date>2001-01-02T00:00:00Z</date>", PropertyList::fromDate(86400));
    value("booleans", "<array><true/><false/></array>",
          PropertyList::fromArray({PropertyList::fromBoolean(true), PropertyList::fromBoolean(false)}));
    value("keyed-archiver UID", "<dict><key>CF$UID</key><integer>7</integer></dict>", PropertyList::fromUid(7));
    value("nested containers", "<dict><key>a</key><array><dict/></array></dict>",
          PropertyList::fromDictionary(
              {{QStringLiteral("a"), PropertyList::fromArray({PropertyList::fromDictionary({})})}}));
    QTest::newRow("no plist element") << QByteArray("<?xml version=\"1.0\"?><array/>") << PropertyList::fromArray({})
                                      << noError;
    auto encoder = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("utf-16 with byte-order mark")
        << QByteArray(encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>Grüße</string></plist>")))
        << str(QStringLiteral("Grüße")) << noError;

    failure("unknown element", "<foo/>", Kind::unknownElement);
    failure("element inside a string", "<string>a<b/></string>", Kind::unknownElement);
    failure("value without a key", "<dict><string>a</string></dict>", Kind::keyNotString);
    failure("key without a value", "<dict><key>a</key></dict>", Kind::unexpectedEnd);
    failure("integer with letters", "<integer>12a</integer>", Kind::invalidNumber);
    failure("integer too large", "<integer>9223372036854775808</integer>", Kind::invalidNumber);
    failure("real with two points", "<real>1.2.3</real>", Kind::invalidNumber);
    failure("date without zone", "<date>2001-01-01T00:00:00</date>", Kind::invalidNumber);
    failure("bad base64", "<data>AA*=</data>", Kind::invalidData);
    failure("text between elements", "<array>x</array>", Kind::unexpectedCharacter);
    failure("two top-level values", "<true/><false/>", Kind::trailingContent);
    failure("mismatched end tag", "<array></dict>", Kind::invalidXml);
    failure("empty plist", "", Kind::unexpectedEnd);
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><plist><array>") << PropertyList()
                               << int(Kind::unexpectedEnd);
}

void TestPropertyList::xmlSyntax()
{
    QFETCH(QByteArray, text);
    QFETCH(PropertyList, expected);
    QFETCH(int, errorKind);
    const auto list = PropertyList::read(text, noLimit);
    if (errorKind == noError) {
        QVERIFY2(list, list ? "" : qPrintable(list.error().errorDescription()));
        QCOMPARE(*list, expected);
    } else {
        QVERIFY(!list);
        QCOMPARE(list.error().kind, Kind(errorKind));
        QVERIFY(list.error().offset >= 0 && list.error().offset <= text.size());
    }
}

void TestPropertyList::binaryFixturesEqualTheirXml_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("xml");
    QTest::newRow("privacy manifest") << "bluewallet-privacyinfo.bplist"
                                      << "xcode-projects/BlueWallet__BlueWallet/ios/PrivacyInfo.xcprivacy";
    QTest::newRow("app Info.plist") << "bluewallet-info.bplist"
                                    << "xcode-projects/BlueWallet__BlueWallet/ios/BlueWallet/Info.plist";
    QTest::newRow("macOS Info.plist") << "maccy-info.bplist" << "xcode-projects/p0deje__Maccy/Maccy/Info.plist";
    QTest::newRow("entitlements") << "maccy-entitlements.bplist"
                                  << "xcode-projects/p0deje__Maccy/Maccy/Maccy.entitlements";
}

void TestPropertyList::binaryFixturesEqualTheirXml()
{
    QFETCH(QString, binary);
    QFETCH(QString, xml);
    const auto fromBinary = PropertyList::read(fixture(binary), noLimit);
    const auto fromXml = PropertyList::read(TestData::read(xml), noLimit);
    QVERIFY(fromBinary);
    QVERIFY(fromXml);
    QVERIFY(fromXml->toDictionary().size() > 0);
    QCOMPARE(*fromBinary, *fromXml);
}

void TestPropertyList::binaryKeepsEveryType()
{
    const auto list = PropertyList::read(fixture(QStringLiteral("types.bplist")), noLimit);
    QVERIFY2(list, list ? "" : qPrintable(list.error().errorDescription()));
    Array count;
    for (int i = 0; i < 20; ++i)
        count.append(PropertyList::fromInteger(i));
    QByteArray data;
    for (int i = 0; i < 18; ++i)
        data.append(char(i));
    const PropertyList expected = PropertyList::fromDictionary({
        {QStringLiteral("ascii"), str(QStringLiteral("Maccy"))},
        {QStringLiteral("utf16"), str(QStringLiteral("Grüße 👍"))},
        {QStringLiteral("long"), str(QStringLiteral("a string longer than fifteen characters"))},
        {QStringLiteral("empty"), str(QString())},
        {QStringLiteral("count"), PropertyList::fromArray(count)},
        {QStringLiteral("negative"), PropertyList::fromInteger(-42)},
        {QStringLiteral("large"), PropertyList::fromInteger(qint64(1) << 40)},
        {QStringLiteral("real"), PropertyList::fromReal(2.5)},
        {QStringLiteral("date"), PropertyList::fromDate(3600)},
        {QStringLiteral("data"), PropertyList::fromData(data)},
        {QStringLiteral("yes"), PropertyList::fromBoolean(true)},
        {QStringLiteral("no"), PropertyList::fromBoolean(false)},
        {QStringLiteral("uid"), PropertyList::fromUid(7)},
        {QStringLiteral("nested"),
         PropertyList::fromDictionary({{QStringLiteral("inner"),
                                        PropertyList::fromArray({PropertyList::fromDictionary({}), PropertyList::fromArray({})})}})},
    });
    QCOMPARE(*list, expected);
    QCOMPARE(list->find(QStringLiteral("date"))->toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(1, 0), Qt::UTC));
}

void TestPropertyList::hostileInputsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("errorKind");

    const QByteArray types = fixture(QStringLiteral("types.bplist"));
    QTest::newRow("binary cut before its trailer") << types.left(types.size() / 2) << int(Kind::invalidTrailer);
    QTest::newRow("binary too short for a trailer") << QByteArray("bplist00\x08") << int(Kind::invalidTrailer);

    QByteArray offsetOutside = binaryList({"\x55hello"});
    offsetOutside[8 + 6] = char(0xF0);
    QTest::newRow("offset outside the objects") << offsetOutside << int(Kind::offsetOutOfRange);
    QTest::newRow("string longer than the file") << binaryList({"\x5F\x10\x7F" "abc"}) << int(Kind::offsetOutOfRange);
    QTest::newRow("array count wider than the file")
        << binaryList({QByteArray("\xAF\x13") + QByteArray(8, char(0xFF))}) << int(Kind::offsetOutOfRange);
    QTest::newRow("utf-16 count that overflows")
        << binaryList({QByteArray("\x6F\x13") + QByteArray(8, char(0xFF))}) << int(Kind::offsetOutOfRange);
    QTest::newRow("reference past the object count") << binaryList({"\xA1\x05"}) << int(Kind::invalidReference);
    QTest::newRow("top object past the object count") << binaryList({"\x09"}, 1, 3) << int(Kind::invalidTrailer);

    QByteArray tableTooLong = binaryList({"\x09"});
    tableTooLong[tableTooLong.size() - 24 + 7] = char(200); // object count
    QTest::newRow("offset table past the trailer") << tableTooLong << int(Kind::invalidTrailer);
    QByteArray zeroWidth = binaryList({"\x09"});
    zeroWidth[zeroWidth.size() - 32 + 6] = 0;
    QTest::newRow("offsets of width zero") << zeroWidth << int(Kind::invalidTrailer);

    QTest::newRow("self-containing array") << binaryList({QByteArrayLiteral("\xA1\x00")}) << int(Kind::referenceCycle);
    QTest::newRow("mutual cycle through a dictionary") << binaryList({"\xA1\x01", QByteArrayLiteral("\xD1\x02\x00"), "\x51k"})
                                                       << int(Kind::referenceCycle);
    QTest::newRow("dictionary key that is no string") << binaryList({"\xD1\x01\x01", "\x10\x01"})
                                                      << int(Kind::keyNotString);
    QTest::newRow("unknown marker") << binaryList({"\x70"}) << int(Kind::invalidObject);
    QTest::newRow("integer of 32 bytes") << binaryList({QByteArray("\x15") + QByteArray(32, '\1')})
                                         << int(Kind::invalidObject);

    // Each array holds the next one twice: 2^60 values once expanded.
    QList<QByteArray> bomb;
    for (int i = 0; i < 60; ++i)
        bomb.append(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    bomb.append("\x51x");
    QTest::newRow("reference bomb") << binaryList(bomb) << int(Kind::tooManyValues);

    QTest::newRow("binary nesting 65,000 deep") << nestedBinaryArrays(65000) << int(Kind::tooDeep);
    QTest::newRow("old-style 100,000 parentheses") << QByteArray(100000, '(') << int(Kind::tooDeep);
    QTest::newRow("xml 100,000 nested arrays") << nestedXmlArrays(100000) << int(Kind::tooDeep);

    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    for (char name = 'b'; name <= 'k'; ++name) {
        const QByteArray previous = "&" + QByteArray(1, char(name - 1)) + ";";
        laughs += "<!ENTITY " + QByteArray(1, name) + " \"" + previous.repeated(10) + "\">\n";
    }
    laughs += "]>\n<plist><string>&k;</string></plist>";
    QTest::newRow("xml entity expansion") << laughs << int(Kind::invalidXml);
    QTest::newRow("xml external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                      "<plist><string>&x;</string></plist>")
        << int(Kind::invalidXml);
}

void TestPropertyList::hostileInputsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, errorKind);
    const auto list = PropertyList::read(bytes, noLimit);
    QVERIFY(!list);
    QCOMPARE(list.error().kind, Kind(errorKind));
    QVERIFY(list.error().offset >= 0 && list.error().offset <= bytes.size());
}

void TestPropertyList::depthLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    for (const int depth : {PropertyList::maxDepth, PropertyList::maxDepth + 1}) {
        const bool read = depth == PropertyList::maxDepth;
        QTest::addRow("old-style %d", depth) << nestedOldStyleArrays(depth) << read;
        QTest::addRow("xml %d", depth) << nestedXmlArrays(depth) << read;
        QTest::addRow("binary %d", depth) << nestedBinaryArrays(depth) << read;
    }
    // A shared object reached below the limit may not carry the tree past it.
    QList<QByteArray> shared;
    shared.append("\xA2" + ref(1, 2) + ref(2, 2));
    for (int i = 1; i < PropertyList::maxDepth; ++i)
        shared.append("\xA1" + ref(i + 1, 2));
    shared.append("\xA0");
    QTest::newRow("binary shared object one level too deep") << binaryList(shared, 2) << false;
}

void TestPropertyList::depthLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    const auto list = PropertyList::read(bytes, noLimit);
    QCOMPARE(bool(list), read);
    if (!read)
        QCOMPARE(list.error().kind, Kind::tooDeep);
}

void TestPropertyList::sizeLimitRefusesUnparsed()
{
    const QByteArray text = "{ a = b; }";
    QVERIFY(PropertyList::read(text, text.size()));
    const auto refused = PropertyList::read(text, text.size() - 1);
    QVERIFY(!refused);
    QCOMPARE(refused.error(), (PropertyListError{.kind = Kind::tooLarge, .offset = text.size() - 1}));
    QCOMPARE(refused.error().errorDescription(), QStringLiteral("The property list is larger than allowed."));
    // Refused before the reader sees it: this would otherwise be a reference bomb.
    QCOMPARE(PropertyList::read(QByteArray(100000, '('), 1000).error().kind, Kind::tooLarge);
}

void TestPropertyList::mutantsGiveAValueOrAnError()
{
    QList<QByteArray> seeds = {
        TestData::read(QStringLiteral("xcode-projects/Dimillian__IcySky/IcySky.xcodeproj/project.pbxproj")),
        TestData::read(QStringLiteral("xcode-projects/p0deje__Maccy/Maccy/Info.plist")),
        TestData::read(QStringLiteral("xcode-projects/BlueWallet__BlueWallet/ios/PrivacyInfo.xcprivacy")),
    };
    for (const char *name : {"types.bplist", "bluewallet-info.bplist", "maccy-entitlements.bplist"})
        seeds.append(fixture(QString::fromLatin1(name)));

    QRandomGenerator random(20240611);
    QElapsedTimer total;
    total.start();
    int values = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = seeds[i % seeds.size()];
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = random.bounded(bytes.size());
            switch (random.bounded(5)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.remove(at, random.bounded(1, 16));
                break;
            case 2:
                bytes.insert(at, QByteArray(1 + int(random.bounded(8)), char(random.bounded(256))));
                break;
            case 3:
                bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(1, 64)));
                break;
            case 4:
                bytes.truncate(at);
                break;
            }
        }
        QElapsedTimer one;
        one.start();
        const auto list = PropertyList::read(bytes, noLimit);
        QVERIFY2(one.elapsed() < 2000, qPrintable(QStringLiteral("mutant %1 took %2 ms").arg(i).arg(one.elapsed())));
        if (list)
            ++values;
        else
            QVERIFY2(list.error().offset >= 0 && list.error().offset <= bytes.size(), qPrintable(QString::number(i)));
    }
    qInfo("%d of 3000 mutants still read, in %lld ms", values, qint64(total.elapsed()));
}

void TestPropertyList::plainXmlReadingAgreesWithQXmlStreamReader()
{
    // The quick reader must take what writers produce, and give what QXmlStreamReader gives for
    // every document it takes; anything else it must leave.
    QList<QByteArray> seeds;
    for (const char *path : {"xcode-projects/p0deje__Maccy/Maccy/Info.plist", "xcode-projects/BlueWallet__BlueWallet/ios/PrivacyInfo.xcprivacy",
                             "xcode-projects/BlueWallet__BlueWallet/ios/BlueWallet/Info.plist",
                             "xcode-projects/Dimillian__IcySky/App/IcySky.entitlements"})
        seeds.append(TestData::read(QString::fromLatin1(path)));
    seeds.append("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='no' ?>\r\n<!-- made by hand -->\r\n"
                 "<!DOCTYPE plist SYSTEM \"x.dtd\"><plist version=\"1.0\"><dict>\r\n<key>a &amp; b</key><string>x &lt;&#65;&#x1F600;"
                 "<![CDATA[<&>]]>\r\ny\rz<!-- c --></string><key>e</key><dict/><key>d</key><data>AAEC\r\nAw==</data>"
                 "<key>k</key><array><true/><real>1.5</real><date>2001-01-02T00:00:00Z</date></array></dict></plist>\n");
    for (const QByteArray &seed : std::as_const(seeds)) {
        const auto plain = PropertyListFormats::readXmlPlain(seed);
        QVERIFY2(plain, qPrintable(QString::fromUtf8(seed.left(80))));
        QCOMPARE(*plain, *PropertyListFormats::readXmlFully(seed));
    }

    const QList<QByteArray> pieces = {
        "&amp;", "&#x41;", "&#0;", "&#xD800;", "&bogus;", "&", "<!--x-->", "--", "<![CDATA[<]]>", "]]>", "\r\n", "\r",
        "<?pi x?>", "<a:b/>", "<dict>", "</dict>", "<key>k</key>", "<string>", "</string>", "'", "\"", "=", " x=\"1\"",
        " x='&lt;'", "\xC3\xA9", "\xFF", "\x01", "\xEF\xBF\xBE", "<!DOCTYPE plist [<!ENTITY e \"v\">]>", "&e;", "<", ">", "/",
        " ", "\t", "\0", "<?xml version=\"1.1\"?>", "encoding=\"ISO-8859-1\"",
    };
    QRandomGenerator random(20261216);
    int taken = 0;
    for (int i = 0; i < 6000; ++i) {
        QByteArray bytes = seeds[i % seeds.size()];
        for (int e = 1 + int(random.bounded(3)); e > 0 && !bytes.isEmpty(); --e) {
            const qsizetype at = random.bounded(bytes.size());
            switch (random.bounded(4)) {
            case 0:
                bytes.insert(at, pieces[random.bounded(pieces.size())]);
                break;
            case 1:
                bytes[at] = char(random.bounded(256));
                break;
            case 2:
                bytes.remove(at, random.bounded(1, 8));
                break;
            case 3:
                bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(1, 32)));
                break;
            }
        }
        const auto plain = PropertyListFormats::readXmlPlain(bytes);
        if (!plain)
            continue;
        ++taken;
        const auto full = PropertyListFormats::readXmlFully(bytes);
        QVERIFY2(full, qPrintable(QString::number(i) + u' ' + QString::fromUtf8(bytes.toPercentEncoding(" <>/=\"'!?"))));
        QVERIFY2(*plain == *full, qPrintable(QString::number(i) + u' ' + QString::fromUtf8(bytes.toPercentEncoding(" <>/=\"'!?"))));
    }
    qInfo("the quick reader took %d of 6000 mutants", taken);
}

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
