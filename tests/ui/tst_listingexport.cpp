/*
 * Checks the listing export from its text builders to the files on disk. Two sample listings,
 * foodCal() and awkward(), go through ListingExport::write into temporary folders, and the bytes
 * read back are compared with golden files or with values spelled out in the test. Smaller cases
 * call the builders directly. The rest covers what happens around the text: folders that already
 * hold files, locale codes unfit as folder names, and writes that fail and must leave the earlier
 * file alone.
 */
#include "settings/ListingExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using Listing = ListingExport::Listing;

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/export");
}

// The export time is handed in as text, so the Markdown output does not change with the clock or
// the machine's locale. The goldens and the expected text in anEmptyListing_data() contain it.
const QString moment = QStringLiteral("12/15/2026, 4:13 AM");

// The listing of the worked example: two locales, given out of order, one blocking finding.
Listing foodCal()
{
    return {
        .name = QStringLiteral("FoodCal"),
        .platform = QStringLiteral("iOS"),
        .version = QStringLiteral("1.0"),
        .primaryLocale = QStringLiteral("en-US"),
        .primaryCategory = QStringLiteral("Food & Drink"),
        .secondaryCategory = std::nullopt,
        .copyright = QString(),
        .locales = {{QStringLiteral("en-US"),
                     {{QStringLiteral("name"), QStringLiteral("FoodCal")},
                      {QStringLiteral("subtitle"), QStringLiteral("Track food fast")}}},
                    {QStringLiteral("de-DE"), {{QStringLiteral("name"), QStringLiteral("FoodCal")}}}},
        .score = 72,
        .findings = {Finding{.type = FindingType::blocking,
                             .title = QStringLiteral("Privacy policy URL returns 404"),
                             .points = 4,
                             .detail = QStringLiteral("Required for all apps")}},
    };
}

// Texts that formats treat differently: quotes, line breaks, a slash, a key outside the nine
// fields, text beyond ASCII, both categories and an experiment.
Listing awkward()
{
    // The thumb with its skin tone is two code points, each a surrogate pair: four QChars, eight
    // bytes in UTF-8. Code that cuts or escapes by single QChar would show up here. The "notes"
    // key must reach the JSON but get no Fastlane file.
    return {
        .name = QStringLiteral("Tally \"Pro\""),
        .platform = QStringLiteral("iOS"),
        .version = QStringLiteral("2.0"),
        .primaryLocale = QStringLiteral("fr-FR"),
        .primaryCategory = QStringLiteral("Health & Fitness"),
        .secondaryCategory = QStringLiteral("Food & Drink"),
        .copyright = QStringLiteral("© 2026 Tally"),
        .locales = {{QStringLiteral("fr-FR"),
                     {{QStringLiteral("name"), QStringLiteral("Tally \"Pro\"")},
                      {QStringLiteral("description"), QStringLiteral("Compte tout.\nVraiment tout 👍🏽")},
                      {QStringLiteral("supportURL"), QStringLiteral("https://tally.example/aide")},
                      {QStringLiteral("notes"), QStringLiteral("only in JSON")}}},
                    {QStringLiteral("Fr-CA"), {{QStringLiteral("name"), QStringLiteral("Tally")}}}},
        .score = 41,
        .findings = {Finding{.type = FindingType::experiment,
                             .title = QStringLiteral("Try a shorter subtitle"),
                             .points = 3,
                             .detail = QStringLiteral("Tab\there")},
                     Finding{.type = FindingType::opportunity,
                             .title = QStringLiteral("Add keywords"),
                             .points = 6,
                             .detail = QString()}},
    };
}

// A file that can't be opened gives "<missing>" and not an empty array, because several tests
// expect files that exist and are empty; the two cases must not compare equal.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Empty when the bytes equal the golden; otherwise the failure, with the bytes beside the golden.
QString goldenMismatch(const QByteArray &bytes, const QString &name)
{
    const QString path = goldenDir() + QLatin1Char('/') + name;
    // A golden that does not exist yet reads as "<missing>", so it counts as a mismatch too, and
    // the bytes written beside it can be looked over and renamed to become the new golden.
    if (readFile(path) == bytes)
        return {};
    QFile actual(path + QStringLiteral(".actual"));
    if (actual.open(QIODevice::WriteOnly))
        actual.write(bytes);
    return QStringLiteral("%1 differs from its golden; written beside it as .actual").arg(name);
}

// Every file under the folder, relative path to contents.
QMap<QString, QByteArray> filesUnder(const QString &root)
{
    // Keyed by path, so the comparison does not depend on the order in which the folder lists its
    // entries. Folders without files leave no trace in the result, and hidden files are not
    // listed.
    QMap<QString, QByteArray> files;
    const QDir dir(root);
    for (const QString &file : dir.entryList(QDir::Files, QDir::Name))
        files.insert(file, readFile(dir.filePath(file)));
    // Goes down one level per call and puts the folder's name in front on the way back: "name.txt"
    // found in en-US becomes "en-US/name.txt".
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QMap<QString, QByteArray> inner = filesUnder(dir.filePath(sub));
        for (auto it = inner.cbegin(); it != inner.cend(); ++it)
            files.insert(sub + QLatin1Char('/') + it.key(), it.value());
    }
    return files;
}

} // namespace

class TestListingExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compares whole lists, so the order of formats() and their number are fixed along with the
    // texts. The Fastlane name has no suffix because it names a folder.
    void formatsTitlesAndProposedNames()
    {
        QStringList titles;
        QStringList names;
        for (const ExportFormat format : ListingExport::formats()) {
            titles.append(ListingExport::title(format));
            names.append(ListingExport::proposedName(format, QStringLiteral("FoodCal")));
        }
        QCOMPARE(titles, QStringList({"JSON", "CSV", "Markdown", "Fastlane folder"}));
        QCOMPARE(names, QStringList({"FoodCal.json", "FoodCal.csv", "FoodCal.md", "FoodCal metadata"}));
    }

    // Fastlane has no row here: it writes a folder and not a single file, and is compared file by
    // file further down.
    void filesMatchTheirGoldens_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("golden");
        QTest::newRow("worked example json") << "foodcal" << ExportFormat::json << "foodcal.json";
        QTest::newRow("worked example csv") << "foodcal" << ExportFormat::csv << "foodcal.csv";
        QTest::newRow("worked example markdown") << "foodcal" << ExportFormat::markdown << "foodcal.md";
        QTest::newRow("awkward texts json") << "awkward" << ExportFormat::json << "awkward.json";
        QTest::newRow("awkward texts csv") << "awkward" << ExportFormat::csv << "awkward.csv";
        QTest::newRow("awkward texts markdown") << "awkward" << ExportFormat::markdown << "awkward.md";
    }

    // Written through `write`, so that what reaches the disk is what is compared.
    void filesMatchTheirGoldens()
    {
        QFETCH(QString, which);
        QFETCH(ExportFormat, format);
        QFETCH(QString, golden);
        QTemporaryDir dir;
        const QString path = dir.filePath(golden);
        const auto written = ListingExport::write(format, which == QLatin1String("foodcal") ? foodCal() : awkward(),
                                                  path, moment);
        // error() is asked for only when there is no value, so the message holds whether or not
        // the macro evaluates it on success.
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        const QString mismatch = goldenMismatch(readFile(path), golden);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void anEmptyListing_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QByteArray>("expected");
        // Pins the details that an empty listing makes visible: keys in alphabetical order, an
        // empty array for the missing categories, an empty object for the locales and no line
        // break at the end.
        QTest::newRow("json") << ExportFormat::json
                              << QByteArray("{\n  \"app\" : \"Empty\",\n  \"audit\" : {\n    \"findings\" : [],\n"
                                            "    \"score\" : 0\n  },\n  \"category\" : [],\n  \"copyright\" : \"\",\n"
                                            "  \"locales\" : {},\n  \"platform\" : \"iOS\",\n  \"primaryLocale\" : "
                                            "\"en-US\",\n  \"version\" : \"1.0\"\n}");
        // Without locales only the header remains, with no line break after it.
        QTest::newRow("csv") << ExportFormat::csv << QByteArray("locale,field,value");
        QTest::newRow("markdown") << ExportFormat::markdown
                                  << QByteArray("# Empty · iOS 1.0\n\nASO score **0** · exported 12/15/2026, 4:13 AM\n"
                                                "\n## Findings\n");
    }

    void anEmptyListing()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QByteArray, expected);
        // Members not named here keep their defaults, which gives score 0 and no locales or
        // findings. The names must follow the order in which the struct declares them.
        const Listing empty{.name = QStringLiteral("Empty"), .platform = QStringLiteral("iOS"),
                            .version = QStringLiteral("1.0"), .primaryLocale = QStringLiteral("en-US")};
        const QByteArray text = format == ExportFormat::json  ? ListingExport::jsonText(empty)
                                : format == ExportFormat::csv ? ListingExport::csvText(empty)
                                                              : ListingExport::markdownText(empty, moment);
        QCOMPARE(text, expected);
    }

    // A locale code with a comma, a quote or a line break would shift or split the row unquoted.
    void csvQuotesEveryFieldThatNeedsIt()
    {
        const Listing listing{.name = QStringLiteral("Odd"), .platform = QStringLiteral("iOS"),
                              .version = QStringLiteral("1.0"), .primaryLocale = QStringLiteral("en-US"),
                              .locales = {{QStringLiteral("en,US"), {{QStringLiteral("name"), QStringLiteral("A, \"B\"")}}},
                                          {QStringLiteral("x\"y\nz"), {}}}};
        const QList<QByteArray> lines = ListingExport::csvText(listing).split('\n');
        // Each locale gets a row for all nine fields, filled or not. That is 1 header line, 9 rows
        // for two locales each, and 9 more pieces because the second code contains a line break:
        // 28 in all. A line break at the end of the text would make it 29.
        QCOMPARE(lines.size(), 1 + 2 * 9 + 9); // the line break inside each quoted code is kept
        QCOMPARE(lines.at(1), QByteArray("\"en,US\",name,\"A, \"\"B\"\"\""));
        // The listing has no subtitle for this locale; the row is still written, with a quoted
        // empty value.
        QCOMPARE(lines.at(2), QByteArray("\"en,US\",subtitle,\"\""));
        QCOMPARE(lines.at(10) + '\n' + lines.at(11), QByteArray("\"x\"\"y\nz\",name,\"\""));
    }

    void theFastlaneFolderFillsWhatIsThere()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("FoodCal metadata"));
        // The folder is there before the export, with one file the export knows nothing of and one
        // it has to replace.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/en-US")));
        QFile keep(root + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
        // Closing flushes the text to disk before the export runs; the same goes for the old name
        // below.
        keep.close();
        QFile old(root + QStringLiteral("/en-US/name.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("Old name") == 8);
        old.close();

        const auto written = ListingExport::write(ExportFormat::fastlane, foodCal(), root, moment);
        QVERIFY(written);
        QVERIFY(written->skippedLocales.isEmpty());

        // The category becomes an upper-case identifier, "Food & Drink" turning into
        // FOOD_AND_DRINK. keep.txt is expected because a file that is not part of the export must
        // survive it.
        QMap<QString, QByteArray> expected{
            {"copyright.txt", ""},
            {"primary_category.txt", "FOOD_AND_DRINK"},
            {"secondary_category.txt", ""},
            {"keep.txt", "mine"},
        };
        for (const QString &code : {QStringLiteral("de-DE"), QStringLiteral("en-US")}) {
            // Every known field is expected as a file, empty when the listing has no text for it.
            // The inserts after this loop replace the empty entries for the names and the
            // subtitle.
            for (const auto &[key, file] : ListingExport::fastlaneFiles())
                expected.insert(code + QLatin1Char('/') + file, QByteArray());
            expected.insert(code + QStringLiteral("/name.txt"), "FoodCal");
        }
        expected.insert(QStringLiteral("en-US/subtitle.txt"), "Track food fast");
        // Comparing the whole tree catches a stray extra file as well as a wrong or missing one.
        QCOMPARE(filesUnder(root), expected);
    }

    void fastlaneKeepsTextsAsTheyAre()
    {
        QTemporaryDir dir;
        const auto written = ListingExport::write(ExportFormat::fastlane, awkward(), dir.path(), moment);
        QVERIFY(written);
        // The text goes out as plain UTF-8 with its line break, and the quotes in the name below
        // stay bare: nothing is escaped as it would be in JSON or CSV.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("fr-FR/description.txt"))),
                 QStringLiteral("Compte tout.\nVraiment tout 👍🏽").toUtf8());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("fr-FR/name.txt"))), QByteArray("Tally \"Pro\""));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("primary_category.txt"))), QByteArray("HEALTH_AND_FITNESS"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("secondary_category.txt"))), QByteArray("FOOD_AND_DRINK"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("copyright.txt"))), QStringLiteral("© 2026 Tally").toUtf8());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fr-FR/notes.txt"))));
    }

    // A locale code is a folder name here: one that climbs out, nests or is empty is left out and
    // named, and nothing lands outside the chosen folder.
    void hostileLocaleCodesAreLeftOut()
    {
        QTemporaryDir dir;
        // The target lies one level inside the temporary folder, so that anything climbing out by
        // ".." would land where the test can still see it.
        const QString root = dir.filePath(QStringLiteral("out"));
        Listing listing = foodCal();
        listing.locales = {{QStringLiteral("../escaped"), {{QStringLiteral("name"), QStringLiteral("x")}}},
                           {QStringLiteral("a/b"), {{QStringLiteral("name"), QStringLiteral("x")}}},
                           {QString(), {{QStringLiteral("name"), QStringLiteral("x")}}},
                           {QStringLiteral(".."), {{QStringLiteral("name"), QStringLiteral("x")}}},
                           {QStringLiteral("en-US"), {{QStringLiteral("name"), QStringLiteral("FoodCal")}}}};
        const auto written = ListingExport::write(ExportFormat::fastlane, listing, root, moment);
        QVERIFY(written);
        // The codes come back sorted and not in the order given: the empty one first, then "..",
        // which is the beginning of "../escaped", then "a/b".
        QCOMPARE(written->skippedLocales, QStringList({"", "..", "../escaped", "a/b"}));
        // Would show a folder "escaped" or, from the code "..", a name.txt next to "out".
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"out"}));
        QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"en-US"}));
        // An empty code would have named the root itself and put its name.txt there.
        QVERIFY(!QFile::exists(root + QStringLiteral("/name.txt")));
    }

    void aFolderThatCannotBeMadeFails()
    {
        QTemporaryDir dir;
        // A plain file already has the name the folder needs, so it can't be created; the file's
        // content must come through untouched.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a file") == 6);
        file.close();
        const auto written = ListingExport::write(ExportFormat::fastlane, foodCal(), path, moment);
        QVERIFY(!written);
        // The message gives only the last part of the path.
        QCOMPARE(written.error(), QStringLiteral("Can't create the folder “taken”."));
        QCOMPARE(readFile(path), QByteArray("a file"));
    }

    void aFailedWriteLeavesTheEarlierExport_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("json") << ExportFormat::json;
        QTest::newRow("csv") << ExportFormat::csv;
        QTest::newRow("markdown") << ExportFormat::markdown;
    }

    // The disk fills up half-way (a file-size limit stands in for it, which binds root as well).
    void aFailedWriteLeavesTheEarlierExport()
    {
        QFETCH(ExportFormat, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FoodCal.out"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier export") == 14);
        earlier.close();

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with EFBIG instead, the "File too large" expected below.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, since a process may raise that again up to the hard one.
        // 64 bytes is less than any of the three formats needs for this listing.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto written = ListingExport::write(format, foodCal(), path, moment);
        // Both are put back before the result is checked: a failed check returns from the function
        // at once, and the limit would then stay in force for the rest of the process, its later
        // tests included.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QCOMPARE(written.error(), QStringLiteral("Can't write “FoodCal.out”: File too large"));
        QCOMPARE(readFile(path), QByteArray("earlier export"));
        // Nothing but the earlier export may remain, so a partial or temporary file left beside it
        // fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"FoodCal.out"}));
    }

    void theMomentIsANumericDateAndTime()
    {
        // Order and separators are left open, as they may vary with the locale. The digits 13
        // occur in none of the other parts (2026, 12, 15 and 4), so finding them shows that the
        // minutes are there.
        const QString text = ListingExport::exportMoment(QDateTime(QDate(2026, 12, 15), QTime(4, 13)));
        QVERIFY2(text.contains(QStringLiteral("2026")) && text.contains(QStringLiteral("13")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Dec")), qPrintable(text));
    }
};

// Starts a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(TestListingExport)
#include "tst_listingexport.moc"
