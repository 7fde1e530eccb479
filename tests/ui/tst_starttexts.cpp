// The start's texts kept for the next start: what is gathered from a window's items, the file it is
// kept in, and that laying it out ahead leaves nothing for the same texts to make. This binary, as
// the application, defines FcFontMatch, so every font engine Qt makes is seen.
#include "FontMatchCache.h"
#include "StartTexts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

// The file fontconfig gives for a family.
QString fontFile(const char *family)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *matched = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8 *file = nullptr;
    QString path;
    if (matched && FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch)
        path = QFile::decodeName(reinterpret_cast<const char *>(file));
    if (matched)
        FcPatternDestroy(matched);
    return path;
}

// Texts as the window has them: plain and elided text items in design sizes that are not whole
// half points, a field and a text area, one font twice, a hidden text, and characters Noto Sans
// lacks.
const QByteArray scene = QByteArrayLiteral(R"(
import QtQuick
Item {
    width: 400; height: 300
    Text { font.family: "Noto Sans"; font.pointSize: 8.25; text: "Audit\tscore" }
    Text { font.family: "Noto Sans"; font.pointSize: 8.25; width: 40; elide: Text.ElideRight; text: "Listing 2.1" }
    Text { font.family: "Noto Sans"; font.pointSize: 10.875; font.bold: true; text: "Ready ↗ ⌘" }
    Text { font.family: "Noto Sans"; font.pointSize: 9; visible: false; text: "Hidden\nline" }
    TextInput { font.family: "Noto Sans"; font.pixelSize: 13; text: "query" }
    TextEdit { font.family: "Noto Sans"; font.pixelSize: 15; text: "notes" }
}
)");

} // namespace

class StartTextsTest : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;

    std::unique_ptr<QQuickItem> build()
    {
        QQmlComponent component(&m_engine);
        component.setData(scene, QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qWarning() << component.errors();
        return root;
    }

private Q_SLOTS:
    void gathersEachFontOnceWithItsCharacters()
    {
        const std::unique_ptr<QQuickItem> root = build();
        QVERIFY(root);
        const QList<StartTexts::Sample> samples = StartTexts::collect(root.get());
        QCOMPARE(samples.size(), 5);
        // Text items lay out at half points: 8.25 as 8.5, 10.875 as 11.
        QCOMPARE(samples[0].font.pointSizeF(), 8.5);
        QCOMPARE(samples[0].characters, QStringLiteral("…AuditscoreLng 2.1"));
        QCOMPARE(samples[1].font.pointSizeF(), 11.0);
        QCOMPARE(samples[1].font.weight(), QFont::Bold);
        QCOMPARE(samples[1].characters, QStringLiteral("…Ready ↗⌘"));
        QCOMPARE(samples[2].font.pointSizeF(), 9.0);
        QCOMPARE(samples[2].characters, QStringLiteral("…Hidenl"));
        QCOMPARE(samples[3].font.pixelSize(), 13);
        QCOMPARE(samples[3].characters, QStringLiteral("…query"));
        QCOMPARE(samples[4].font.pixelSize(), 15);

        const QList<StartTexts::Sample> capped = StartTexts::collect(root.get(), 4);
        QCOMPARE(capped[0].characters, QStringLiteral("…Aud"));
        QVERIFY(StartTexts::collect(nullptr).isEmpty());
    }

    void keepsThemInAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("cache/start-texts"));
        QVERIFY(StartTexts::read(path).isEmpty());

        QFont mono(QStringLiteral("JetBrains Mono"));
        mono.setPointSizeF(7.5);
        mono.setWeight(QFont::DemiBold);
        mono.setCapitalization(QFont::AllUppercase);
        mono.setHintingPreference(QFont::PreferNoHinting);
        QFont text(QStringLiteral("Noto Sans"));
        text.setPixelSize(12);
        StartTexts::write(path, {{mono, QStringLiteral("…STORE 文🌐")}, {text, QStringLiteral("a,b")}});

        const QList<StartTexts::Sample> back = StartTexts::read(path);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].font, mono);
        QCOMPARE(back[0].font.hintingPreference(), QFont::PreferNoHinting);
        QCOMPARE(back[0].characters, QStringLiteral("…STORE 文🌐"));
        QCOMPARE(back[1].font, text);
        QCOMPARE(back[1].characters, QStringLiteral("a,b"));

        // The same texts again leave the file as it is (no write to wait for); others replace it.
        const auto inode = [&path] {
            struct stat status {};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
        };
        const ino_t written = inode();
        StartTexts::write(path, {{mono, QStringLiteral("…STORE 文🌐")}, {text, QStringLiteral("a,b")}});
        QCOMPARE(inode(), written);
        StartTexts::write(path, {{mono, QStringLiteral("…STORE 文🌐")}, {text, QStringLiteral("a,b,c")}});
        QVERIFY(inode() != written);
        QCOMPARE(StartTexts::read(path).at(1).characters, QStringLiteral("a,b,c"));

        // A line that does not parse is left out; the others still count.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("two\tfields\n");
        file.write("x\tNoto Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\tabc\n");
        file.write("9\tNoto Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\tabc\n");
        file.write("0\t\tabc\n");
        file.write("0\tNoto Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\txyz\n");
        file.close();
        const QList<StartTexts::Sample> mixed = StartTexts::read(path);
        QCOMPARE(mixed.size(), 3);
        QCOMPARE(mixed[2].characters, QStringLiteral("xyz"));
    }

    void layingOutAheadLeavesTheTextsNoFontToMake()
    {
        QList<StartTexts::Sample> samples;
        {
            const std::unique_ptr<QQuickItem> root = build();
            QVERIFY(root);
            samples = StartTexts::collect(root.get());
        }
        // A font removed clears the font engines kept, as at a new start.
        const QString file = fontFile("Noto Sans");
        QVERIFY(!file.isEmpty());
        const int added = QFontDatabase::addApplicationFont(file);
        QVERIFY(added >= 0);
        QVERIFY(QFontDatabase::removeApplicationFont(added));

        FontMatchCache::startRecording();
        QCOMPARE(StartTexts::layOut(samples), 5);
        QVERIFY(!FontMatchCache::stopRecording().empty());

        FontMatchCache::startRecording();
        const std::unique_ptr<QQuickItem> again = build();
        QVERIFY(again);
        const std::vector<std::string> made = FontMatchCache::stopRecording();
        QVERIFY2(made.empty(), made.empty() ? "" : made.front().c_str());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    StartTextsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_starttexts.moc"
