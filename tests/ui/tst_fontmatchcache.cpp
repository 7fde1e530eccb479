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

#include <QList>

#include <atomic>
#include <memory>
#include <random>
#include <utility>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// A font engine's pattern exactly as Qt builds it, before any substitution.
FcPattern *qtEnginePattern(const char *family, const QByteArray &file, int index, double pixelSize)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAdd(pattern, FC_FAMILY, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>(family)}}, FcTrue);
    FcPatternAdd(pattern, FC_FILE, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>(file.constData())}}, FcTrue);
    FcPatternAdd(pattern, FC_INDEX, FcValue{FcTypeInteger, {.i = index}}, FcTrue);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    return pattern;
}

void substituteCopy(const FcPattern *pattern)
{
    FcPattern *copy = FcPatternDuplicate(pattern);
    FcConfigSubstitute(nullptr, copy, FcMatchPattern);
    FcPatternDestroy(copy);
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
    [[nodiscard]] bool same() const;
};

// Each object with the binding of each of its values, in the pattern's order.
QList<QPair<QByteArray, int>> bindingsOf(const FcPattern *pattern)
{
    QList<QPair<QByteArray, int>> bindings;
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (!FcPatternIterIsValid(pattern, &it))
        return bindings;
    do {
        for (int i = 0; i < FcPatternIterValueCount(pattern, &it); ++i) {
            FcValue value;
            FcValueBinding binding = FcValueBindingSame;
            FcPatternIterGetValue(pattern, &it, i, &value, &binding);
            bindings.append({QByteArray(FcPatternIterGetObject(pattern, &it)), int(binding)});
        }
    } while (FcPatternIterNext(pattern, &it));
    return bindings;
}

// Equal objects with equal values, and each value bound as strongly in both.
bool sameWithBindings(const FcPattern *a, const FcPattern *b)
{
    return FcPatternEqual(a, b) && bindingsOf(a) == bindingsOf(b);
}

// Restored answers are the answers as fontconfig made them, bindings too: Qt reads them as they are.
bool Answers::same() const
{
    return kept && direct && sameWithBindings(kept, direct);
}

// Our substitution of a copy of `pattern`, fontconfig's own of another, and whether ours was kept.
struct Substituted
{
    FcPattern *kept = nullptr;
    FcPattern *direct = nullptr;
    bool fromCache = false;

    ~Substituted()
    {
        FcPatternDestroy(kept);
        FcPatternDestroy(direct);
    }
    [[nodiscard]] bool same() const { return sameWithBindings(kept, direct); }
};

void substitute(const FcPattern *pattern, Substituted &out)
{
    using Function = FcBool (*)(FcConfig *, FcPattern *, FcMatchKind);
    static const auto direct = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "FcConfigSubstitute"));
    out.kept = FcPatternDuplicate(pattern);
    out.direct = FcPatternDuplicate(pattern);
    const int answered = FontMatchCache::substitutionsAnsweredCount();
    QVERIFY(FcConfigSubstitute(nullptr, out.kept, FcMatchPattern));
    out.fromCache = FontMatchCache::substitutionsAnsweredCount() > answered;
    QVERIFY(direct(nullptr, out.direct, FcMatchPattern));
}

// A fallback query as Qt makes it: a family in roman, optionally in a language, substituted.
FcPattern *fallbackPattern(const char *family, const char *language)
{
    FcPattern *pattern = familyPattern(family);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (language) {
        FcLangSet *languages = FcLangSetCreate();
        FcLangSetAdd(languages, reinterpret_cast<const FcChar8 *>(language));
        FcPatternAddLangSet(pattern, FC_LANG, languages);
        FcLangSetDestroy(languages);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The fonts of our sort and of fontconfig's, and whether ours was kept.
struct Sorted
{
    QList<FcPattern *> kept;
    QList<FcPattern *> direct;
    // Fontconfig's own sort, each family's first font.
    QList<FcPattern *> directFamilies;
    bool fromCache = false;
};

QList<FcPattern *> fontsOf(FcFontSet *set)
{
    QList<FcPattern *> fonts;
    for (int i = 0; set && i < set->nfont; ++i)
        fonts.append(set->fonts[i]);
    if (set)
        FcFontSetDestroy(set);
    return fonts;
}

void sort(FcPattern *pattern, Sorted &out)
{
    using Function = FcFontSet *(*)(FcConfig *, FcPattern *, FcBool, FcCharSet **, FcResult *);
    static const auto direct = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "FcFontSort"));
    const int answered = FontMatchCache::sortsAnsweredCount();
    FcResult result;
    // The fonts are compared by address while the sets are gone: the configuration holds them.
    out.kept = fontsOf(FcFontSort(nullptr, pattern, FcFalse, nullptr, &result));
    out.fromCache = FontMatchCache::sortsAnsweredCount() > answered;
    out.direct = fontsOf(direct(nullptr, pattern, FcFalse, nullptr, &result));
    QSet<QByteArray> families;
    for (FcPattern *font : std::as_const(out.direct)) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch
            || !families.contains(reinterpret_cast<const char *>(family))) {
            families.insert(reinterpret_cast<const char *>(family));
            out.directFamilies.append(font);
        }
    }
}

void ask(FcPattern *pattern, Answers &out)
{
    const int answered = FontMatchCache::answeredCount();
    FcResult result;
    out.kept = FcFontMatch(nullptr, pattern, &result);
    out.fromCache = FontMatchCache::answeredCount() > answered;
    out.direct = fontconfigMatch(pattern);
}

// The requests of one start: a family alone, an engine's substituted pattern, a face's settings,
// a family's fallbacks and a substitution.
struct RestartProbes
{
    FcPattern *family = familyPattern("DejaVu Sans");
    FcPattern *engine = enginePattern("Noto Sans", 15.0);
    FcPattern *face = nullptr;
    FcPattern *fallbacks = fallbackPattern("Noto Sans", nullptr);
    FcPattern *unsubstituted = familyPattern("Velmo Restart Probe");

    RestartProbes()
    {
        QByteArray file;
        int index = 0;
        if (installedFace("Noto Sans", FC_WEIGHT_REGULAR, file, index))
            face = facePattern("Noto Sans", file, index, 15.0);
    }
    ~RestartProbes()
    {
        for (FcPattern *pattern : {family, engine, face, fallbacks, unsubstituted}) {
            if (pattern)
                FcPatternDestroy(pattern);
        }
    }
    RestartProbes(const RestartProbes &) = delete;
    RestartProbes &operator=(const RestartProbes &) = delete;

    [[nodiscard]] std::vector<FcPattern *> matches() const { return {family, engine, face}; }

    // Each asked once, as a start asks; false when an answer differs from fontconfig's.
    [[nodiscard]] bool askAll() const
    {
        if (!face)
            return false;
        for (FcPattern *pattern : matches()) {
            Answers answers;
            ask(pattern, answers);
            if (!answers.same())
                return false;
        }
        Sorted sorted;
        sort(fallbacks, sorted);
        Substituted substituted;
        substitute(unsubstituted, substituted);
        return sorted.kept == sorted.directFamilies && substituted.same();
    }
};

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
        QVERIFY(first.same());
        QVERIFY(!first.fromCache);
        QVERIFY(second.same());
        QVERIFY(second.fromCache);
        // Each caller holds a reference of its own: what one destroys, the cache and the others
        // still hold.
        FcPatternDestroy(std::exchange(first.kept, nullptr));
        QVERIFY(second.same());
        FcPatternDestroy(std::exchange(second.kept, nullptr));
        Answers third;
        ask(pattern, third);
        FcPatternDestroy(pattern);
        QVERIFY(third.fromCache);
        QVERIFY(third.same());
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

    // A substitution comes out as fontconfig's own, values and bindings, the first time and from
    // the kept one after: an engine's face, a fallback query, a family with a weak generic one,
    // the empty pattern of the default font.
    void substitutesAsFontconfigAndKeepsIt_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("engine's face") << 0;
        QTest::newRow("fallback query") << 1;
        QTest::newRow("weak generic family") << 2;
        QTest::newRow("empty") << 3;
    }

    void substitutesAsFontconfigAndKeepsIt()
    {
        QFETCH(int, shape);
        FcPattern *pattern = nullptr;
        if (shape == 0) {
            QByteArray file;
            int index = 0;
            QVERIFY(installedFace("Noto Sans", FC_WEIGHT_BOLD, file, index));
            pattern = familyPattern("Noto Sans");
            FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8 *>(file.constData()));
            FcPatternAddInteger(pattern, FC_INDEX, index);
            FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 13);
        } else if (shape == 1) {
            pattern = familyPattern("Sans Serif");
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        } else if (shape == 2) {
            pattern = familyPattern("JetBrains Mono");
            FcPatternAddWeak(pattern, FC_FAMILY, FcValue{FcTypeString, {.s = reinterpret_cast<const FcChar8 *>("monospace")}}, FcTrue);
        } else {
            pattern = FcPatternCreate();
        }
        Substituted first;
        substitute(pattern, first);
        Substituted second;
        substitute(pattern, second);
        FcPatternDestroy(pattern);
        QVERIFY(first.same());
        QVERIFY(!first.fromCache);
        QVERIFY(second.same());
        QVERIFY(second.fromCache);
    }

    // A sort gives fontconfig's fonts in fontconfig's order, each family's first; a pattern with a
    // language set can't be written into a key and is sorted afresh each time.
    void sortsAsFontconfigAndKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<bool>("keptAgain");
        QTest::newRow("system family") << QByteArray("Noto Sans") << QByteArray() << true;
        QTest::newRow("application family") << QByteArray("Bricolage Grotesque") << QByteArray() << true;
        QTest::newRow("in a language") << QByteArray("Noto Sans") << QByteArray("ja") << false;
    }

    void sortsAsFontconfigAndKeepsIt()
    {
        QFETCH(QByteArray, family);
        QFETCH(QByteArray, language);
        QFETCH(bool, keptAgain);
        FcPattern *pattern = fallbackPattern(family.constData(), language.isEmpty() ? nullptr : language.constData());
        Sorted first;
        sort(pattern, first);
        Sorted second;
        sort(pattern, second);
        FcPatternDestroy(pattern);
        QVERIFY(first.directFamilies.size() > 1);
        // The set has families of several fonts, so the sort had some to leave out.
        QVERIFY(first.direct.size() > first.directFamilies.size());
        QCOMPARE(first.kept, first.directFamilies);
        QVERIFY(!first.fromCache);
        QCOMPARE(second.kept, second.directFamilies);
        QCOMPARE(second.fromCache, keptAgain);
    }

    // An answer given before a font was added is not given after it: the font may match better or
    // sort in between.
    void fontAddedIsMatchedAfresh()
    {
        FcPattern *pattern = familyPattern("Bricolage Grotesque");
        FcPattern *fallbacks = fallbackPattern("Bricolage Grotesque", nullptr);
        Answers before;
        ask(pattern, before);
        Sorted sortedBefore;
        sort(fallbacks, sortedBefore);
        QVERIFY(QFontDatabase::addApplicationFont(BrandFonts::resourceFolder + QStringLiteral("/BricolageGrotesque-Bold.ttf")) >= 0);
        Answers after;
        ask(pattern, after);
        Answers again;
        ask(pattern, again);
        Sorted sortedAfter;
        sort(fallbacks, sortedAfter);
        Sorted sortedAgain;
        sort(fallbacks, sortedAgain);
        FcPatternDestroy(pattern);
        FcPatternDestroy(fallbacks);
        QVERIFY(!after.fromCache);
        QVERIFY(after.same());
        QVERIFY(again.fromCache);
        QVERIFY(!sortedAfter.fromCache);
        QCOMPARE(sortedAfter.kept, sortedAfter.directFamilies);
        QCOMPARE(sortedAfter.direct.size(), sortedBefore.direct.size() + 1);
        QVERIFY(sortedAgain.fromCache);
    }

    // Rules loaded into the configuration make every kept answer stale: a family the new rule
    // names is substituted, matched and sorted by it.
    void rulesLoadedAreAnsweredAfresh()
    {
        FcPattern *probe = familyPattern("Velmo Probe Family");
        Substituted before;
        substitute(probe, before);
        FcPattern *fallbacks = fallbackPattern("Velmo Probe Family", nullptr);
        Sorted sortedBefore;
        sort(fallbacks, sortedBefore);
        FcPatternDestroy(fallbacks);
        QVERIFY(before.same());
        const char *rule = R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><match target="pattern"><test name="family"><string>Velmo Probe Family</string></test>
<edit name="family" mode="prepend" binding="strong"><string>JetBrains Mono</string></edit></match></fontconfig>)";
        QVERIFY(FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(rule), FcTrue));
        Substituted after;
        substitute(probe, after);
        Substituted again;
        substitute(probe, again);
        FcPatternDestroy(probe);
        QVERIFY(!after.fromCache);
        QVERIFY(after.same());
        FcChar8 *family = nullptr;
        QCOMPARE(FcPatternGetString(after.kept, FC_FAMILY, 0, &family), FcResultMatch);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(family)), QByteArray("JetBrains Mono"));
        QVERIFY(again.fromCache);
        fallbacks = fallbackPattern("Velmo Probe Family", nullptr);
        Sorted sortedAfter;
        sort(fallbacks, sortedAfter);
        FcPatternDestroy(fallbacks);
        QVERIFY(!sortedAfter.fromCache);
        QCOMPARE(sortedAfter.kept, sortedAfter.directFamilies);
        QVERIFY(sortedAfter.kept != sortedBefore.kept);
        QCOMPARE(FcPatternGetString(sortedAfter.kept.first(), FC_FAMILY, 0, &family), FcResultMatch);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(family)), QByteArray("JetBrains Mono"));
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
        FontMatchCache::FamilyPrefill prefill(QGuiApplication::font().family().toStdString(), {"JetBrains Mono"});
        prefill.finish();
        // The fallbacks of the lead's own family and of the family asked for are sorted already.
        FcPattern *leadFallbacks = fallbackPattern(QGuiApplication::font().family().toUtf8().constData(), nullptr);
        Sorted lead;
        sort(leadFallbacks, lead);
        FcPatternDestroy(leadFallbacks);
        QVERIFY(lead.fromCache);
        FcChar8 *stoodFor = nullptr;
        QCOMPARE(FcPatternGetString(lead.kept.first(), FC_FAMILY, 0, &stoodFor), FcResultMatch);
        for (const char *family : {reinterpret_cast<const char *>(stoodFor), "JetBrains Mono"}) {
            FcPattern *fallbacks = fallbackPattern(family, nullptr);
            Sorted sorted;
            sort(fallbacks, sorted);
            FcPatternDestroy(fallbacks);
            QVERIFY2(sorted.fromCache, family);
            QCOMPARE(sorted.kept, sorted.directFamilies);
        }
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

    // The engines' patterns asked for on the recording thread come back once each, in fontconfig's
    // name syntax, and read back equal; answered ahead from such a name, a pattern then finds its
    // substitution and its match kept, each equal to fontconfig's own.
    void enginePatternsRecordedAreAnsweredAhead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("installed face") << QByteArray();
        QTest::newRow("resource face") << (BrandFonts::resourceFolder + QStringLiteral("/BricolageGrotesque-Bold.ttf")).toUtf8();
    }

    void enginePatternsRecordedAreAnsweredAhead()
    {
        QFETCH(QByteArray, file);
        int index = 0;
        if (file.isEmpty())
            QVERIFY(installedFace("Noto Sans", FC_WEIGHT_BOLD, file, index));
        const char *family = file.startsWith(':') ? "Bricolage Grotesque" : "Noto Sans";
        FcPattern *engine = qtEnginePattern(family, file, index, 13.5);
        FcPattern *elsewhere = qtEnginePattern(family, file, index, 14.5);
        FcPattern *fallback = familyPattern(family);
        FcPatternAddInteger(fallback, FC_SLANT, FC_SLANT_ROMAN);

        FontMatchCache::startRecording();
        substituteCopy(engine);
        substituteCopy(fallback);
        substituteCopy(engine);
        std::thread([elsewhere] { substituteCopy(elsewhere); }).join();
        const std::vector<std::string> names = FontMatchCache::stopRecording();
        FcPattern *afterwards = qtEnginePattern(family, file, index, 15.5);
        substituteCopy(afterwards);
        QCOMPARE(names.size(), size_t(1));
        FcPattern *parsed = FcNameParse(reinterpret_cast<const FcChar8 *>(names.front().c_str()));
        QVERIFY(parsed);
        QVERIFY(sameWithBindings(parsed, engine));
        FcPatternDestroy(parsed);
        QVERIFY(FontMatchCache::stopRecording().empty());

        FcPattern *ahead = qtEnginePattern(family, file, index, 16.5);
        FcChar8 *name = FcNameUnparse(ahead);
        const std::vector<std::string> aheadNames{reinterpret_cast<const char *>(name)};
        FcStrFree(name);
        std::atomic<bool> stop{true};
        QCOMPARE(FontMatchCache::answerAhead(aheadNames, stop), 0);
        stop = false;
        QCOMPARE(FontMatchCache::answerAhead(aheadNames, stop), 1);
        Substituted substituted;
        substitute(ahead, substituted);
        QVERIFY(substituted.fromCache);
        QVERIFY(substituted.same());
        FcDefaultSubstitute(substituted.kept);
        Answers answers;
        ask(substituted.kept, answers);
        QVERIFY(answers.fromCache);
        QVERIFY(answers.same());
        for (FcPattern *pattern : {engine, elsewhere, fallback, afterwards, ahead})
            FcPatternDestroy(pattern);
    }

    // What one start asked, written down, is given at the next start as fontconfig gives it, without
    // scoring the fonts again: a family alone, an engine's substituted pattern, a face's settings,
    // a substitution and a sort; its matches made ahead or when asked.
    void savedAnswersAreGivenAtTheNextStart_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("made when asked") << false;
        QTest::newRow("made ahead") << true;
    }

    void savedAnswersAreGivenAtTheNextStart()
    {
        QFETCH(bool, ahead);
        const RestartProbes probes;
        QVERIFY(probes.askAll());
        const std::string saved = FontMatchCache::savedAnswers();
        FontMatchCache::forget();
        QVERIFY(FontMatchCache::restoreAnswers(saved));
        const int restored = FontMatchCache::restoredCount();
        if (ahead) {
            std::atomic<bool> stop{false};
            QVERIFY(FontMatchCache::prepareRestored(stop) > 0);
        }
        // Each comes from what was restored: made ahead, or made over its face when asked.
        for (FcPattern *pattern : probes.matches()) {
            const int before = FontMatchCache::restoredCount();
            Answers answers;
            ask(pattern, answers);
            QVERIFY(answers.same());
            QVERIFY(ahead ? answers.fromCache || FontMatchCache::restoredCount() > before
                          : FontMatchCache::restoredCount() > before);
        }
        if (!ahead)
            QCOMPARE(FontMatchCache::restoredCount() - restored, int(probes.matches().size()));
        Sorted sorted;
        sort(probes.fallbacks, sorted);
        QVERIFY(sorted.fromCache);
        QCOMPARE(sorted.kept, sorted.directFamilies);
        Substituted substituted;
        substitute(probes.unsubstituted, substituted);
        QVERIFY(substituted.fromCache);
        QVERIFY(substituted.same());
        // Written down again, the same answers are the same bytes: the start leaves the file as it is.
        QVERIFY(FontMatchCache::savedAnswers() == saved);
    }

    // Answers written down under another configuration are not taken: other languages asked for,
    // rules loaded, a font added.
    void savedAnswersHoldForTheirConfigurationAlone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("other languages") << QStringLiteral("languages");
        QTest::newRow("rules loaded") << QStringLiteral("rules");
        QTest::newRow("font added") << QStringLiteral("font");
    }

    void savedAnswersHoldForTheirConfigurationAlone()
    {
        QFETCH(QString, change);
        const RestartProbes probes;
        QVERIFY(probes.askAll());
        const std::string saved = FontMatchCache::savedAnswers();
        if (change == QLatin1String("languages")) {
            const QByteArray before = qgetenv("FC_LANG");
            qputenv("FC_LANG", "ja");
            QVERIFY(!FontMatchCache::restoreAnswers(saved));
            if (before.isNull())
                qunsetenv("FC_LANG");
            else
                qputenv("FC_LANG", before);
            QVERIFY(FontMatchCache::restoreAnswers(saved));
            return;
        }
        if (change == QLatin1String("rules")) {
            const char *rules = R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig/>)";
            QVERIFY(FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(rules), FcTrue));
        } else {
            QVERIFY(QFontDatabase::addApplicationFont(BrandFonts::resourceFolder + QStringLiteral("/BricolageGrotesque-Regular.ttf")) >= 0);
        }
        QVERIFY(!FontMatchCache::restoreAnswers(saved));
    }

    // Answers written down and then cut short or changed anywhere are turned down, and nothing is
    // read past the end.
    void damagedSavedAnswersAreTurnedDown()
    {
        const RestartProbes probes;
        QVERIFY(probes.askAll());
        const std::string saved = FontMatchCache::savedAnswers();
        QVERIFY(saved.size() > 100);
        for (size_t length = 0; length < saved.size(); length += 1 + saved.size() / 300)
            QVERIFY2(!FontMatchCache::restoreAnswers(std::string_view(saved).substr(0, length)), qPrintable(QString::number(length)));
        std::mt19937 random(20261229);
        for (int round = 0; round < 300; ++round) {
            std::string changed = saved;
            const size_t at = random() % changed.size();
            changed[at] = char(changed[at] ^ (1 + random() % 255));
            QVERIFY2(!FontMatchCache::restoreAnswers(changed), qPrintable(QString::number(at)));
        }
        QVERIFY(FontMatchCache::restoreAnswers(saved));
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
