/*
 * Builds property lists in memory and times PropertyList::read over them. initTestCase generates
 * the three large inputs once, checks that each can be read and keeps them in the members the
 * timed tests share, so generation stays out of the measurements. Those tests fail unless their
 * list is accepted, while hostile() fails unless each row from hostile_data() is refused. The
 * binary inputs are assembled by hand as bplist00 files: the objects, a table of their offsets,
 * then a 32-byte trailer.
 */
#include "PropertyList.h"

#include <QtTest>

// Reading generated property lists: a 5 MB project.pbxproj of about 17,000 objects, a 5 MB XML
// plist, a binary plist of 100,000 objects, and the hostile inputs that must be refused quickly.
class BenchPropertyList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oldStyleProject();
    void xml();
    void binary();
    void hostile_data();
    void hostile();

private:
    QByteArray m_project;
    QByteArray m_xml;
    QByteArray m_binary;
};

namespace {

constexpr qsizetype fiveMegabytes = 5 * 1024 * 1024;
// Given to each read; the largest inputs here are about 5 MB, so none comes near it.
constexpr qsizetype noLimit = 64 * 1024 * 1024;

QByteArray objectId(int n)
{
    // Pads to the 24 hex digits of a project id: n = 0 gives sixteen zeros and 1A2B3C00. Different
    // n give different ids, which the count check in initTestCase needs, as ids are dictionary
    // keys.
    return QByteArray::number(0x1A2B3C00 + n, 16).toUpper().rightJustified(24, '0');
}

// Object sections in the proportions of a large real project: build files and file references
// on one line each, groups with children, and build configurations with many settings.
QByteArray generatedProject(int *objectCount)
{
    QByteArray text = "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 54;\n\tobjects = {\n";
    // Both the next free id and the count of objects so far, so each object written must advance
    // it exactly once.
    int n = 0;
    // Tested once per round of 83 objects. A round adds far more than 4,096 bytes, so the text can
    // end a little above fiveMegabytes.
    while (text.size() < fiveMegabytes - 4096) {
        for (int i = 0; i < 40; ++i, ++n) {
            const QByteArray name = "Feature" + QByteArray::number(n) + "View.swift";
            // The offset of 1,000,000 keeps fileRef ids clear of the ids given to objects, so
            // these references name nothing in the list.
            text += "\t\t" + objectId(n) + " /* " + name + " in Sources */ = {isa = PBXBuildFile; fileRef = "
                + objectId(n + 1000000) + " /* " + name + " */; };\n";
        }
        for (int i = 0; i < 40; ++i, ++n) {
            const QByteArray name = "Feature" + QByteArray::number(n) + "View.swift";
            text += "\t\t" + objectId(n) + " /* " + name + " */ = {isa = PBXFileReference; lastKnownFileType = "
                "sourcecode.swift; path = \"" + name + "\"; sourceTree = \"<group>\"; };\n";
        }
        text += "\t\t" + objectId(n++) + " /* Features */ = {\n\t\t\tisa = PBXGroup;\n\t\t\tchildren = (\n";
        // Points back at the 40 file references just written. In the first round they are 40 to 79
        // and the group is 80; n is then 81, and 81 - 41 + 0 = 40.
        for (int i = 0; i < 40; ++i)
            text += "\t\t\t\t" + objectId(n - 41 + i) + " /* child */,\n";
        text += "\t\t\t);\n\t\t\tpath = Features;\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n";
        for (const char *configuration : {"Debug", "Release"}) {
            text += "\t\t" + objectId(n++) + " /* " + configuration
                + " */ = {\n\t\t\tisa = XCBuildConfiguration;\n\t\t\tbuildSettings = {\n";
            for (int i = 0; i < 100; ++i)
                text += "\t\t\t\tSETTING_" + QByteArray::number(i) + " = \"$(inherited) -DFLAG_" + QByteArray::number(i)
                    + "\";\n";
            text += "\t\t\t\tOTHER_LDFLAGS = (\n\t\t\t\t\t\"$(inherited)\",\n\t\t\t\t\t\"-ObjC\",\n\t\t\t\t);\n";
            text += "\t\t\t};\n\t\t\tname = " + QByteArray(configuration) + ";\n\t\t};\n";
        }
    }
    text += "\t};\n\trootObject = " + objectId(0) + " /* Project object */;\n}\n";
    *objectCount = n;
    return text;
}

QByteArray generatedXml()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<array>\n";
    // One entry takes well under 1,024 bytes, so the finished text stays below fiveMegabytes.
    for (int n = 0; text.size() < fiveMegabytes - 1024; ++n) {
        // Version covers both signs: -300 for n = 0, -6 for n = 42, 1 for n = 43.
        text += "\t<dict>\n\t\t<key>CFBundleIdentifier</key>\n\t\t<string>com.example.app" + QByteArray::number(n)
            + "</string>\n\t\t<key>Version</key>\n\t\t<integer>" + QByteArray::number(n * 7 - 300)
            + "</integer>\n\t\t<key>Rating</key>\n\t\t<real>4." + QByteArray::number(n % 10)
            + "</real>\n\t\t<key>Released</key>\n\t\t<date>2024-05-01T12:00:00Z</date>\n\t\t<key>Tracking</key>\n\t\t<false/>\n"
              "\t\t<key>Icon</key>\n\t\t<data>\n\t\tiVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\n\t\t</data>\n"
              "\t\t<key>Domains</key>\n\t\t<array>\n\t\t\t<string>a.example.com</string>\n\t\t\t<string>b.example.com</string>\n"
              "\t\t</array>\n\t</dict>\n";
    }
    return text + "</array>\n</plist>\n";
}

void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    // Most significant byte first: 24,999 in four bytes is 00 00 61 A7. Bits above the width are
    // dropped, so the caller picks a width that fits.
    for (int i = width - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

// 100,000 objects: an array of 24,999 dictionaries, each with three keys (shared, as writers
// share them) and an integer, an ASCII string and a UTF-16 string of its own.
QByteArray generatedBinary()
{
    constexpr int refSize = 4;
    // One top array and three shared keys, then four objects per dictionary: 4 + 24,999 × 4 =
    // 100,000.
    const int dictionaries = (100000 - 4) / 4;
    QList<QByteArray> objects;
    const auto ref = [](quint64 object) {
        QByteArray out;
        appendBigEndian(out, object, refSize);
        return out;
    };
    // 0xAF is an array whose count follows as an integer object, and 0x12 marks that integer as
    // four bytes long. The short form holds counts only up to 14.
    QByteArray top("\xAF\x12");
    appendBigEndian(top, quint64(dictionaries), 4);
    for (int i = 0; i < dictionaries; ++i)
        top += ref(4 + quint64(i) * 4);
    objects.append(top);
    // The literal is split because a hex escape takes every hex digit after it: joined, the c of
    // count would become part of the number. The low half of 0x55 is the string's length, 5.
    objects.append("\x55" "count");
    objects.append("\x54" "name");
    objects.append("\x55" "title");
    for (int i = 0; i < dictionaries; ++i) {
        // Must agree with the references in the top array: dictionary i sits at 4 + 4i, so the
        // first is object 4 and the second object 8.
        const quint64 first = objects.size();
        // 0xD3 is a dictionary of three entries: all key references come first, then the value
        // references in the same order.
        objects.append(QByteArray("\xD3") + ref(1) + ref(2) + ref(3) + ref(first + 1) + ref(first + 2) + ref(first + 3));
        QByteArray integer("\x12");
        appendBigEndian(integer, quint64(i) * 1000, 4);
        objects.append(integer);
        // 0x5A announces ten ASCII characters, and counting from 1,000,000,000 keeps the number at
        // ten digits for every i.
        objects.append("\x5A" + QByteArray::number(1000000000 + i));
        // Four UTF-16 units, big-endian. The length 9 is given because the zero bytes would
        // otherwise end the string early.
        objects.append(QByteArray("\x64\x00G\x00r\x00\xFC\x00\xDF", 9));
    }

    QByteArray out = "bplist00";
    QList<qsizetype> offsets;
    for (const QByteArray &object : std::as_const(objects)) {
        offsets.append(out.size());
        out += object;
    }
    const qsizetype table = out.size();
    for (const qsizetype offset : std::as_const(offsets))
        appendBigEndian(out, quint64(offset), 4);
    // The trailer: six zero bytes, the widths of an offset and of a reference, then the object
    // count, the top object's index and the table's position, eight bytes each.
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(refSize);
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, quint64(table), 8);
    return out;
}

// Wraps ready-made objects in the same layout. The first object is the top one, and references
// inside the objects must be four bytes wide, as the trailer declares.
QByteArray binaryOf(const QList<QByteArray> &objects)
{
    QByteArray out = "bplist00";
    QList<qsizetype> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(out.size());
        out += object;
    }
    const qsizetype table = out.size();
    for (const qsizetype offset : std::as_const(offsets))
        appendBigEndian(out, quint64(offset), 4);
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(4);
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, quint64(table), 8);
    return out;
}

} // namespace

void BenchPropertyList::initTestCase()
{
    int objects = 0;
    m_project = generatedProject(&objects);
    m_xml = generatedXml();
    m_binary = generatedBinary();
    qInfo("project.pbxproj: %lld bytes, %d objects; XML: %lld bytes; binary: %lld bytes", qint64(m_project.size()),
          objects, qint64(m_xml.size()), qint64(m_binary.size()));
    const auto project = PropertyList::read(m_project, noLimit);
    QVERIFY(project);
    // A lost or merged object would show here as a smaller dictionary.
    QCOMPARE(project->find(QStringLiteral("objects"))->toDictionary().size(), objects);
    QVERIFY(PropertyList::read(m_xml, noLimit));
    const auto binary = PropertyList::read(m_binary, noLimit);
    // error() is asked for only when the read failed.
    QVERIFY2(binary, binary ? "" : qPrintable(binary.error().errorDescription()));
}

void BenchPropertyList::oldStyleProject()
{
    QBENCHMARK {
        QVERIFY(PropertyList::read(m_project, noLimit));
    }
}

void BenchPropertyList::xml()
{
    QBENCHMARK {
        QVERIFY(PropertyList::read(m_xml, noLimit));
    }
}

void BenchPropertyList::binary()
{
    QBENCHMARK {
        QVERIFY(PropertyList::read(m_binary, noLimit));
    }
}

void BenchPropertyList::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QList<QByteArray> bomb;
    // Each array refers twice to the next, so under 1 KB of file would expand to 2^60 strings.
    for (quint64 i = 0; i < 60; ++i) {
        QByteArray array("\xA2");
        appendBigEndian(array, i + 1, 4);
        appendBigEndian(array, i + 1, 4);
        bomb.append(array);
    }
    bomb.append("\x51x");
    QTest::newRow("reference bomb") << binaryOf(bomb);
    // Object 0 is an array whose one element is object 0; the explicit length keeps the zero bytes
    // of that reference.
    QTest::newRow("self-containing array") << binaryOf({QByteArray("\xA1\0\0\0\0", 5)});
    QList<QByteArray> deep;
    for (quint64 i = 0; i < 100000; ++i) {
        QByteArray array("\xA1");
        appendBigEndian(array, i + 1, 4);
        deep.append(array);
    }
    deep.append("\xA0");
    QTest::newRow("binary nesting 100,000 deep") << binaryOf(deep);
    QTest::newRow("old-style 100,000 parentheses") << QByteArray(100000, '(');
    QTest::newRow("xml 100,000 nested arrays")
        << "<?xml version=\"1.0\"?><plist>" + QByteArray("<array>").repeated(100000) + "</plist>";
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    // Each entity repeats the one before it ten times, so k stands for 10^10 copies of the text of
    // a.
    for (char name = 'b'; name <= 'k'; ++name)
        laughs += "<!ENTITY " + QByteArray(1, name) + " \"" + ("&" + QByteArray(1, char(name - 1)) + ";").repeated(10)
            + "\">\n";
    QTest::newRow("xml entity expansion") << laughs + "]>\n<plist><string>&k;</string></plist>";
}

void BenchPropertyList::hostile()
{
    QFETCH(QByteArray, bytes);
    // Timed per row. Any refusal passes, and the speed is reported rather than asserted.
    QBENCHMARK {
        QVERIFY(!PropertyList::read(bytes, noLimit));
    }
}

QTEST_GUILESS_MAIN(BenchPropertyList)
#include "bench_propertylist.moc"
