/*
 * Checks the design layer against fixed values: parsing of hex colours, the palettes, the roles a
 * theme derives from a scheme and a palette, button colours, and the brand fonts. Colour tests
 * build on one another: expected values in later tests come from Color::hex, which the first test
 * pins to plain channel numbers. The class holds no fields, so each test creates the provider,
 * theme or temporary folder it needs. Font registration is the exception, as it changes state
 * shared by the whole process, which is why the font tests count by folder.
 */
#include "BrandFonts.h"
#include "HexColor.h"
#include "NobiPalette.h"
#include "StickerButtonStyle.h"
#include "Theme.h"
#include "ThemeProvider.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <thread>
#include <vector>

namespace {

// How many of fontconfig's application fonts lie in `folder`.
int applicationFacesIn(const QString &folder)
{
    // The set belongs to fontconfig and must not be freed here. It can be null when no application
    // font was added, which the loop condition turns into a count of 0.
    const FcFontSet *fonts = FcConfigGetFonts(nullptr, FcSetApplication);
    // The closing slash keeps a sibling such as "fonts2" from counting as part of "fonts".
    // Fontconfig reports paths as bytes, so the folder is encoded the way file names are.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    int count = 0;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch
            && QByteArray(reinterpret_cast<const char *>(file)).startsWith(prefix))
            ++count;
    }
    return count;
}

// Gives an empty array for a file that can't be opened, the same as for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with "_data" supplies the rows for
// the slot it is named after.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hexColour_data()
    {
        // Column names must match the QFETCH names in hexColour(), and the values in each row must
        // follow the order of the columns.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("six digits") << "#E5484D" << QColor(229, 72, 77, 255);
        QTest::newRow("no leading hash") << "E5484D" << QColor(229, 72, 77, 255);
        QTest::newRow("eight digits are RRGGBBAA") << "#19A974CC" << QColor(0x19, 0xA9, 0x74, 204);
        // The digits are read as one number, not by position: FFF is 0x000FFF, so red is 0, green
        // 0x0F and blue 0xFF.
        QTest::newRow("three digits are no shorthand") << "#FFF" << QColor(0, 15, 255, 255);
        QTest::newRow("hashes at both ends") << "##E5484D##" << QColor(229, 72, 77, 255);
        // Reading ends at the inner hash with 0xE548, which fills only green (E5) and blue (48).
        QTest::newRow("hash inside stops reading") << "#E548#4D" << QColor(0, 0xE5, 0x48, 255);
        QTest::newRow("empty") << "" << QColor(0, 0, 0, 255);
        QTest::newRow("lone hash") << "#" << QColor(0, 0, 0, 255);
        // Eight characters select the form with alpha even when none is a digit. The value is then
        // 0 in all four channels, so the result is transparent, where the shorter unreadable texts
        // give opaque black.
        QTest::newRow("eight characters without digits") << "#ZZZZZZZZ" << QColor(0, 0, 0, 0);
        QTest::newRow("leading space skipped, still 8 characters") << " 19A974C" << QColor(0x01, 0x9A, 0x97, 0x4C);
        // The prefix makes the text eight characters long, so the value 0x002F9BFF is split as
        // RRGGBBAA: red 00, green 2F, blue 9B, alpha FF.
        QTest::newRow("0x prefix counts toward the 8 characters") << "0x2F9BFF" << QColor(0, 0x2F, 0x9B, 0xFF);
        QTest::newRow("long text keeps the low 24 bits") << "#1234567890" << QColor(0x56, 0x78, 0x90, 255);
        QTest::newRow("overflow reads as all ones") << "#FFFFFFFFFFFFFFFFFF" << QColor(255, 255, 255, 255);
        QTest::newRow("lower case") << "#2f9bff" << QColor(0x2F, 0x9B, 0xFF, 255);
    }

    void hexColour()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        // Compares the packed 8-bit channels, because QColor's own equality also looks at the
        // colour spec and at 16-bit components.
        QCOMPARE(Color::hex(text).rgba(), expected.rgba());
    }

    void hexColourWithOpacity()
    {
        QCOMPARE(Color::hex(u"#15142E", 0.62).alphaF(), 0.62f);
        // The opacity multiplies the alpha in the text and does not replace it: 0x80 is 128, and
        // half of that is 64.
        QCOMPARE(Color::hex(u"#19A97480", 0.5).alpha(), 64);
    }

    void palettes()
    {
        const QList<NobiPalette> &all = NobiPalette::all();
        QCOMPARE(all.size(), 8);
        QSet<QString> ids;
        for (const NobiPalette &palette : all)
            ids.insert(palette.id());
        // A set drops duplicates, so a size equal to the list's proves that the ids are unique.
        QCOMPARE(ids.size(), 8);
        // These checks pin positions in the list as well as colours, so reordering the palettes
        // fails here.
        QCOMPARE(NobiPalette::standard(), all.at(6));
        QCOMPARE(NobiPalette::standard().body, Color::hex(u"#2F9BFF"));
        QCOMPARE(NobiPalette::named(u"Midnight"), all.at(4));
        QCOMPARE(NobiPalette::named(u"Midnight").body, Color::hex(u"#2A2960"));
        QCOMPARE(NobiPalette::named(u"sky").name, QStringLiteral("Sky"));
        QCOMPARE(NobiPalette::named(u"").name, QStringLiteral("Sky"));
        // An unknown name yields the standard palette, so a caller needs no error path for it.
        QCOMPARE(NobiPalette::named(u"Nope").name, QStringLiteral("Sky"));
        QVERIFY(all.at(0) != all.at(4)); // Indigo and Midnight share beak and text roles, not the rest

        QCOMPARE(NobiPalette::named(u"Tangerine").feet(), Color::hex(u"#2F6BFF"));
        QCOMPARE(NobiPalette::named(u"Berry").feet(), Color::hex(u"#FFD23F"));
        QCOMPARE(NobiPalette::named(u"Indigo").feet(), Color::hex(u"#FFD23F"));
        QCOMPARE(NobiPalette::named(u"Graphite").feet(), Color::hex(u"#FFD23F"));

        // The copy differs in a single field, so both the comparison and the hash have to take
        // beakHex into account.
        NobiPalette renamed = NobiPalette::standard();
        renamed.beakHex = QStringLiteral("#ff6b4a");
        QVERIFY(renamed != NobiPalette::standard());
        QVERIFY(qHash(renamed) != qHash(NobiPalette::standard()));
    }

    void themeRoles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QColor>("expected");

        // Names each row after scheme and role, such as "dark base". The role text is also the
        // property name that themeRoles() looks up.
        const auto row = [](bool dark, const char *role, QColor expected) {
            QTest::addRow("%s %s", dark ? "dark" : "light", role) << dark << QString::fromLatin1(role) << expected;
        };
        row(false, "base", Color::hex(u"#FFFFFF"));
        row(true, "base", Color::hex(u"#15142B"));
        row(false, "fg", Color::hex(u"#15142E"));
        row(true, "fg", Color::hex(u"#F3F2FA"));
        row(false, "mute", Color::hex(u"#15142E", 0.62));
        row(false, "placeholder", Color::hex(u"#15142E", 0.36));
        row(true, "placeholder", Color::hex(u"#F3F2FA", 0.36));
        row(true, "pill", QColor::fromRgbF(1, 1, 1, 0.05f));
        row(false, "ink", Color::hex(u"#15142E"));
        row(false, "inkBorder", Color::hex(u"#15142E"));
        row(true, "ink", Color::hex(u"#06060D"));
        // The border equals the ink in the light scheme, but is translucent white in the dark one,
        // where the ink is nearly black.
        row(true, "inkBorder", QColor::fromRgbF(1, 1, 1, 0.13f));
        row(false, "veil", QColor::fromRgbF(1, 1, 1, 0.95f));
        row(true, "veil", Color::hex(u"#15142B", 0.95));
        row(true, "glass", Color::hex(u"#211F3B"));
        row(false, "glassBorder", Color::hex(u"#15142E", 0.12));
        row(true, "dangerText", Color::hex(u"#FF7A7D"));
        row(false, "warningText", Color::hex(u"#9A5A00"));
        // These roles have one value for both schemes.
        for (bool dark : {false, true}) {
            row(dark, "danger", Color::hex(u"#E5484D"));
            row(dark, "success", Color::hex(u"#19A974"));
            row(dark, "successText", Color::hex(u"#12875C"));
            row(dark, "warning", Color::hex(u"#F5A524"));
        }
        // Accent roles from the "Midnight" palette.
        row(false, "accentText", Color::hex(u"#2A2960"));
        row(false, "accentTile", Color::hex(u"#1A1936"));
        row(true, "accentText", Color::hex(u"#4B4A86"));
        row(true, "accentTile", Color::hex(u"#1B1A36"));
        // The soft accent keeps the palette's body colour and changes only in opacity, 0.12 in
        // light and 0.2 in dark, whereas the accent text switches to another colour.
        row(false, "accentSoft", Color::hex(u"#2A2960", 0.12));
        row(true, "accentSoft", Color::hex(u"#2A2960", 0.2));
        row(true, "accent", Color::hex(u"#2A2960"));
        row(true, "onAccent", Color::hex(u"#FFFFFF"));
    }

    // Read through the QML singleton's properties, as the views do.
    void themeRoles()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QColor, expected);
        // A new provider for each row keeps the scheme and palette of one row out of the next.
        ThemeProvider provider;
        provider.setDark(dark);
        provider.setPaletteName(QStringLiteral("Midnight"));
        const QVariant value = provider.property(role.toLatin1().constData());
        // A role that is no property gives an invalid QVariant. Without this check it would
        // convert to a default colour, and the failure would look like a wrong value.
        QVERIFY2(value.isValid(), qPrintable(role));
        QCOMPARE(value.value<QColor>().rgba(), expected.rgba());
    }

    // The keyboard's focus ring keeps 3:1 against every surface a control stands on, in every
    // palette and both schemes.
    void focusRingStandsOutFromEverySurface()
    {
        for (const NobiPalette &palette : NobiPalette::all()) {
            for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
                const Theme theme(scheme, palette);
                for (const QColor &surface : {theme.base, theme.glass, theme.glassStrong, theme.bubble, theme.field}) {
                    // The first failing pair ends the test, so the message has to name palette,
                    // scheme and surface.
                    QVERIFY2(Color::contrast(theme.focusRing(), surface) >= 3.0,
                             qPrintable(palette.name + (theme.isDark() ? " dark on " : " light on ") + surface.name()));
                }
            }
        }
    }

    void providerDefaultsAndNotifications()
    {
        ThemeProvider provider;
        QCOMPARE(provider.theme(), Theme::fallback());
        QCOMPARE(provider.accent(), Color::hex(u"#2F9BFF"));
        QCOMPARE(provider.paletteName(), QStringLiteral("Sky"));

        QSignalSpy changed(&provider, &ThemeProvider::themeChanged);
        // Both setters repeat the defaults, so this also shows that a new provider starts in the
        // light scheme.
        provider.setDark(false);
        provider.setPaletteName(QStringLiteral("Sky"));
        QCOMPARE(changed.count(), 0); // equal values are stored silently

        // Held as a copy, since the provider's theme is read again after the palette changes.
        const Theme before = provider.theme();
        provider.setPaletteName(QStringLiteral("Berry"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(provider.theme().base, before.base); // the stored roles do not follow the palette
        QCOMPARE(provider.theme().inkBorder, before.inkBorder);
        QCOMPARE(provider.accent(), Color::hex(u"#E0357A"));

        provider.setPaletteName(QStringLiteral("no such palette"));
        // An unknown name still counts as a change. The name is kept as given, and only the lookup
        // of the palette falls back to the standard one.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(provider.paletteName(), QStringLiteral("no such palette"));
        QCOMPARE(provider.palette(), NobiPalette::standard());
    }

    void stickerButtonColours_data()
    {
        QTest::addColumn<bool>("dark");
        // Kind travels as an int, a type the test table already knows, and is cast back in
        // stickerButtonColours().
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("label");

        QTest::newRow("primary") << false << int(StickerButtonStyle::Primary) << Color::hex(u"#2F9BFF") << Color::hex(u"#15142E");
        QTest::newRow("secondary dark") << true << int(StickerButtonStyle::Secondary) << Color::hex(u"#211F3B") << Color::hex(u"#F3F2FA");
        QTest::newRow("ink light") << false << int(StickerButtonStyle::Ink) << Color::hex(u"#15142E") << QColor(Qt::white);
        // Ink turns round in the dark scheme: the face takes the light text colour and the label
        // the dark ink.
        QTest::newRow("ink dark") << true << int(StickerButtonStyle::Ink) << Color::hex(u"#F3F2FA") << Color::hex(u"#06060D");
        QTest::newRow("danger") << true << int(StickerButtonStyle::Danger) << Color::hex(u"#E5484D") << QColor(Qt::white);
    }

    void stickerButtonColours()
    {
        QFETCH(bool, dark);
        QFETCH(int, kind);
        QFETCH(QColor, face);
        QFETCH(QColor, label);
        const Theme theme(dark ? ColorScheme::dark : ColorScheme::light, NobiPalette::standard());
        QCOMPARE(StickerButtonStyle::face(theme, StickerButtonStyle::Kind(kind)), face);
        QCOMPARE(StickerButtonStyle::label(theme, StickerButtonStyle::Kind(kind)), label);
    }

    void headingTracking()
    {
        // Tracking is size times factor: 46 × -0.045 = -2.07.
        QCOMPARE(BrandFonts::headingTracking(46, -0.045), -2.07);
        QCOMPARE(BrandFonts::headingTracking(26, -0.03), -0.78);
        // In 1/64 steps -2.07 becomes -132/64 = -2.0625, which is 0.0075 off and within the
        // tolerance of about 0.0156.
        QVERIFY(std::abs(BrandFonts::displayHeading(46, -0.045).letterSpacing() + 2.07) < 1.0 / 64); // QFont keeps 1/64 steps
        const QFont caps = BrandFonts::monoCapsLabel();
        QCOMPARE(caps.capitalization(), QFont::AllUppercase);
        QVERIFY(std::abs(caps.letterSpacing() - 1.4) < 1.0 / 64);
        QCOMPARE(caps.weight(), QFont::DemiBold);
    }

    // Several threads at once register the fonts once; the families then resolve.
    void brandFontsRegisterOnce()
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([] { (void)BrandFonts::display(20, QFont::Bold); });
        for (std::thread &thread : threads)
            thread.join();

        if (!QFile::exists(BrandFonts::resourceFolder + QStringLiteral("/BricolageGrotesque-Regular.ttf")))
            QSKIP("The brand fonts were not built in: run scripts/install-deps and build again.");
        // QFontInfo describes the font that was really matched, while QFont::family() would only
        // repeat the name asked for.
        QCOMPARE(QFontInfo(BrandFonts::display(20, QFont::Black)).family(), BrandFonts::displayFamily);
        // Black is heavier than the family offers, so the request settles on ExtraBold.
        QCOMPARE(QFontInfo(BrandFonts::display(20, QFont::Black)).styleName(), QStringLiteral("ExtraBold"));
        QCOMPARE(QFontInfo(BrandFonts::mono(11.5, QFont::DemiBold)).family(), BrandFonts::monoFamily);
        QCOMPARE(QFontDatabase::styles(BrandFonts::displayFamily).size(), 7);
    }

    // The copies are written once, a damaged one again, and fontconfig then holds every face of the
    // copies' folder; where no folder can be made, nothing is added.
    void brandFontCopiesAreWrittenOnceAndAdded()
    {
        // Sorted by name, so that first() and last() below pick the same files on each run.
        const QFileInfoList resources = QDir(BrandFonts::resourceFolder).entryInfoList(QDir::Files, QDir::Name);
        if (resources.isEmpty())
            QSKIP("The brand fonts were not built in: run scripts/install-deps and build again.");
        QTemporaryDir cache;
        QVERIFY(BrandFonts::registerCopies(cache.path()));
        const QStringList folders = QDir(cache.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        const QDir copies(cache.filePath(folders.first()));
        QCOMPARE(copies.entryList(QDir::Files).size(), resources.size());
        for (const QFileInfo &resource : resources)
            QVERIFY2(contentOf(copies.filePath(resource.fileName())) == contentOf(resource.filePath()),
                     qPrintable(resource.fileName()));
        // Fontconfig lists faces, not files, so equal numbers mean that each copy adds one face.
        QCOMPARE(applicationFacesIn(copies.path()), int(resources.size()));

        const QString damaged = copies.filePath(resources.first().fileName());
        const QString kept = copies.filePath(resources.last().fileName());
        // Taken before the second registration: an unchanged time afterwards shows that the intact
        // copy was left alone and not written again with the same bytes.
        const QDateTime keptWritten = QFileInfo(kept).lastModified();
        QFile truncated(damaged);
        // Cuts the copy to 100 bytes, so the file still exists and only its content can reveal the
        // damage.
        QVERIFY(truncated.resize(100));
        QVERIFY(BrandFonts::registerCopies(cache.path()));
        QCOMPARE(contentOf(damaged), contentOf(resources.first().filePath()));
        QCOMPARE(QFileInfo(kept).lastModified(), keptWritten);

        QTemporaryDir blocked;
        // A plain file stands where the folder should be. Creating a folder beneath it fails for
        // every user, which removing write permission would not ensure for root.
        const QString notAFolder = blocked.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!BrandFonts::registerCopies(notAFolder));
        QCOMPARE(applicationFacesIn(notAFolder), 0);
    }

    void missingFontFolderIsSilent()
    {
        // Set before the calls it watches: from here to the end of this test, any warning is a
        // failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(BrandFonts::registerFolder(QStringLiteral("/nonexistent/Fonts")), 0);
        // family() returns the requested name, so this holds even where the brand fonts are not
        // built in.
        QCOMPARE(BrandFonts::display(14, QFont::Normal).family(), BrandFonts::displayFamily);
    }
};

// Starts a GUI application before the tests, which Qt's font classes need. The moc include that
// follows is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
