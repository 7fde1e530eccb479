// The application's kept fontconfig answers: this binary, as the application, defines FcFontMatch,
// so these calls (and Qt's) go through the cache; fontconfig's own matcher is reached past it.
#include "FontMatchCache.h"

#include "BrandFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>

namespace {

using MatchFunction = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);

FcPattern *fontconfigMatch(FcPattern *pattern)
{
    static const auto match = reinterpret_cast<MatchFunction>(dlsym(RTLD_NEXT, "FcFontMatch"));
    FcResult result;
    return match(nullptr, pattern, &result);
}

FcPattern *familyPattern(const char *family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    return pattern;
}

// A pattern as Qt asks for a font engine's settings: a face of a family at a size, substituted.
FcPattern *enginePattern(const char *family, double pixelSize)
{
    FcPattern *pattern = familyPattern(family);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddWeak(pattern, FC_FAMILY, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>("sans-serif")}}, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The file and face index fontconfig picks for a family and weight.
bool installedFace(const char *family, int weight, QByteArray &file, int &index)
{
    FcPattern *request = familyPattern(family);
    FcPatternAddInteger(request, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcPattern *matched = fontconfigMatch(request);
    FcPatternDestroy(request);
    FcChar8 *path = nullptr;
    const bool found = matched && FcPatternGetString(matched, FC_FILE, 0, &path) == FcResultMatch
                       && FcPatternGetInteger(matched, FC_INDEX, 0, &index) == FcResultMatch;
    if (found)
        file = reinterpret_cast<const char *>(path);
    if (matched)
        FcPatternDestroy(matched);
    return found;
}

// A pattern as Qt asks for a font engine's settings once it has the engine's face: its family,
// file, face index and size, substituted.
FcPattern *facePattern(const char *family, const QByteArray &file, int index, double pixelSize)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAdd(pattern, FC_FAMILY, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>(family)}}, FcTrue);
    FcPatternAdd(pattern, FC_FILE, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>(file.constData())}}, FcTrue);
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Our answer, fontconfig's, and whether ours came from the cache.
struct Answers
{
    FcPattern *kept = nullptr;
    FcPattern *direct = nullptr;
    bool fromCache = false;

    ~Answers()
    {
        if (kept)
            FcPatternDestroy(kept);
        if (direct)
            FcPatternDestroy(direct);
    }
    [[nodiscard]] bool same() const { return kept && direct && FcPatternEqual(kept, direct); }
};

void ask(FcPattern *pattern, Answers &out)
{
    const int answered = FontMatchCache::answeredCount();
    FcResult result;
    out.kept = FcFontMatch(nullptr, pattern, &result);
    out.fromCache = FontMatchCache::answeredCount() > answered;
    out.direct = fontconfigMatch(pattern);
}

} // namespace

class tst_FontMatchCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The brand fonts are the application's fonts, as the application registers them.
        BrandFonts::ensureRegistered();
    }

    // Qt's own calls reach the executable's matcher: a new font engine's settings are kept.
    void qtAsksHere()
    {
        const int kept = FontMatchCache::keptCount();
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(23);
        QVERIFY(QFontMetricsF(font).height() > 0);
        QVERIFY(FontMatchCache::keptCount() > kept);
    }

    void answersAsFontconfigAndKeepsIt_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<double>("pixelSize");
        QTest::newRow("fallback family") << false << QByteArray("DejaVu Sans") << 0.0;
        QTest::newRow("application family") << false << QByteArray("Bricolage Grotesque") << 0.0;
        QTest::newRow("family not installed") << false << QByteArray("Helvetica") << 0.0;
        QTest::newRow("engine's face") << true << QByteArray("Noto Sans") << 13.0;
        QTest::newRow("same face, other size") << true << QByteArray("Noto Sans") << 17.0;
    }

    void answersAsFontconfigAndKeepsIt()
    {
        QFETCH(bool, engine);
        QFETCH(QByteArray, family);
        QFETCH(double, pixelSize);
        FcPattern *pattern = engine ? enginePattern(family.constData(), pixelSize) : familyPattern(family.constData());
        Answers first;
        ask(pattern, first);
        Answers second;
        ask(pattern, second);
        FcPatternDestroy(pattern);
        QVERIFY(first.same());
        QVERIFY(!first.fromCache);
        QVERIFY(second.same());
        QVERIFY(second.fromCache);
        // A copy each time: the caller owns and may destroy it.
        QVERIFY(first.kept != second.kept);
    }

    // A face's settings are matched over its file's faces alone, with fontconfig's answer over
    // every font: a single face, either face of a collection, an application font, a family other
    // than the file's; a file no font has goes to fontconfig.
    void aFacesSettingsAnswerAsOverEveryFont_data()
    {
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<QByteArray>("faceOf");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("pixelSize");
        QTest::addColumn<bool>("byFile");
        QTest::newRow("a face") << QByteArray("Noto Sans") << QByteArray("Noto Sans") << int(FC_WEIGHT_REGULAR) << 13.0 << true;
        QTest::newRow("a bold face, small") << QByteArray("Noto Sans") << QByteArray("Noto Sans") << int(FC_WEIGHT_BOLD) << 8.0 << true;
        QTest::newRow("a collection's first face")
            << QByteArray("WenQuanYi Micro Hei") << QByteArray("WenQuanYi Micro Hei") << int(FC_WEIGHT_REGULAR) << 12.0 << true;
        QTest::newRow("a collection's second face")
            << QByteArray("WenQuanYi Micro Hei Mono") << QByteArray("WenQuanYi Micro Hei Mono") << int(FC_WEIGHT_REGULAR) << 12.0 << true;
        QTest::newRow("an application font")
            << QByteArray("Bricolage Grotesque") << QByteArray("Bricolage Grotesque") << int(FC_WEIGHT_BOLD) << 22.0 << true;
        QTest::newRow("another family's file") << QByteArray("DejaVu Sans") << QByteArray("Noto Sans") << int(FC_WEIGHT_REGULAR) << 13.0 << true;
        QTest::newRow("a file no font has") << QByteArray("Noto Sans") << QByteArray() << int(FC_WEIGHT_REGULAR) << 13.0 << false;
    }

    void aFacesSettingsAnswerAsOverEveryFont()
    {
        QFETCH(QByteArray, family);
        QFETCH(QByteArray, faceOf);
        QFETCH(int, weight);
        QFETCH(double, pixelSize);
        QFETCH(bool, byFile);
        QByteArray file = "/nowhere/Missing.ttf";
        int index = 0;
        if (!faceOf.isEmpty())
            QVERIFY(installedFace(faceOf.constData(), weight, file, index));
        FcPattern *pattern = facePattern(family.constData(), file, index, pixelSize);
        const int before = FontMatchCache::matchedByFileCount();
        Answers first;
        ask(pattern, first);
        const int matchedByFile = FontMatchCache::matchedByFileCount() - before;
        Answers second;
        ask(pattern, second);
        FcPatternDestroy(pattern);
        QVERIFY(first.same());
        QCOMPARE(matchedByFile, byFile ? 1 : 0);
        QVERIFY(!first.fromCache);
        QVERIFY(second.same());
        QVERIFY(second.fromCache);
        FcChar8 *matchedFile = nullptr;
        if (byFile) {
            QCOMPARE(FcPatternGetString(first.kept, FC_FILE, 0, &matchedFile), FcResultMatch);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(matchedFile)), file);
        }
    }

    // An answer given before a font was added is not given after it: the font may match better.
    void fontAddedIsMatchedAfresh()
    {
        FcPattern *pattern = familyPattern("Bricolage Grotesque");
        Answers before;
        ask(pattern, before);
        QVERIFY(QFontDatabase::addApplicationFont(BrandFonts::resourceFolder + QStringLiteral("/BricolageGrotesque-Bold.ttf")) >= 0);
        Answers after;
        ask(pattern, after);
        Answers again;
        ask(pattern, again);
        FcPatternDestroy(pattern);
        QVERIFY(!after.fromCache);
        QVERIFY(after.same());
        QVERIFY(again.fromCache);
    }

    // A character set cannot be written into the key: such a request goes to fontconfig each time.
    void characterSetIsNotKept()
    {
        FcPattern *pattern = familyPattern("DejaVu Sans");
        FcCharSet *symbols = FcCharSetCreate();
        FcCharSetAddChar(symbols, 0x2713);
        FcPatternAddCharSet(pattern, FC_CHARSET, symbols);
        FcCharSetDestroy(symbols);
        const int kept = FontMatchCache::keptCount();
        Answers first;
        ask(pattern, first);
        Answers second;
        ask(pattern, second);
        FcPatternDestroy(pattern);
        QVERIFY(first.same());
        QVERIFY(!second.fromCache);
        QCOMPARE(FontMatchCache::keptCount(), kept);
    }

    // Every installed family is matched beside the start, in fontconfig's own words.
    void prefillMatchesEveryFamily()
    {
        FontMatchCache::FamilyPrefill prefill(QGuiApplication::font().family().toStdString());
        prefill.finish();
        for (const char *family : {"Noto Sans", "Noto Color Emoji", "WenQuanYi Micro Hei", "JetBrains Mono"}) {
            FcPattern *pattern = FcPatternCreate();
            FcValue value{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>(family)}};
            // As Qt builds it while it looks for a fallback.
            FcPatternAdd(pattern, FC_FAMILY, value, FcTrue);
            Answers answers;
            ask(pattern, answers);
            FcPatternDestroy(pattern);
            QVERIFY2(answers.fromCache, family);
            QVERIFY2(answers.same(), family);
        }
    }

    // Asked to stop while it matches or after it has ended, the prefill says so once, and freeing
    // it then waits for nothing.
    void prefillStopsWithoutWaiting_data()
    {
        QTest::addColumn<bool>("endedFirst");
        QTest::newRow("while matching") << false;
        QTest::newRow("after it ended") << true;
    }

    void prefillStopsWithoutWaiting()
    {
        QFETCH(bool, endedFirst);
        auto prefill = std::make_unique<FontMatchCache::FamilyPrefill>(QGuiApplication::font().family().toStdString());
        if (endedFirst)
            prefill->finish();
        std::atomic<int> stopped{0};
        prefill->stopThen([&stopped] { ++stopped; });
        QTRY_COMPARE(stopped.load(), 1);
        prefill.reset();
        QCOMPARE(stopped.load(), 1);
    }
};

QTEST_MAIN(tst_FontMatchCache)
#include "tst_fontmatchcache.moc"
