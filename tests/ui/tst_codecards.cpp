/*
 * Checks the functions in CodeCards that turn a CodeScan and App Store Connect data into rows,
 * labels, notes and messages. The tests build their input by hand, call the functions and compare
 * exact strings, so a change of wording there has to be matched here. The class has no fields and
 * no setup, so the tests don't depend on each other's order. For the table tests, the function
 * ending in _data fills the columns that the test of the same base name fetches for each row.
 */
#include "code/CodeCards.h"

#include <QTest>

namespace {

using Product = CodeScan::StoreKitProduct;
using Item = ImportedListing::CommerceItem;

// Price and period are left unset; productTerms() relies on that for its first check.
Product product(const QString &id, const QString &type, const QString &name = {})
{
    Product p;
    p.id = id;
    p.type = type;
    p.displayName = name;
    return p;
}

Item item(const QString &productID, const QString &state)
{
    Item i;
    i.productID = productID;
    i.state = state;
    return i;
}

// Keeps the list's order, so comparing the result checks which products were selected and in what
// order.
QStringList ids(const QList<Product> &products)
{
    QStringList out;
    for (const Product &p : products)
        out.append(p.id);
    return out;
}

} // namespace

class TestCodeCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The same scan is filled step by step, and the earlier values stay in place. The last check
    // therefore shows that displayName wins over a productName that is also set.
    void appNameFallsBack()
    {
        CodeScan scan;
        QCOMPARE(CodeCards::appName(scan), QStringLiteral("Unnamed app"));
        scan.productName = "Notes";
        QCOMPARE(CodeCards::appName(scan), QStringLiteral("Notes"));
        scan.displayName = "Simplenote";
        QCOMPARE(CodeCards::appName(scan), QStringLiteral("Simplenote"));
    }

    // Values in a row are streamed in the order of the addColumn calls. The App Store side is
    // always version 1.1 in targetNotes(), so a scanned "1.1" means equal and "1.2" means newer.
    void targetNotes_data()
    {
        QTest::addColumn<QString>("scanBundle");
        QTest::addColumn<QString>("projectBundle");
        QTest::addColumn<QString>("scanVersion");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QStringList>("notes"); // Bundle ID, Version, Icon
        QTest::addColumn<QString>("icon");
        // The bundle IDs differ only in the case of one letter, yet a note is expected, so the
        // comparison must be case-sensitive. The note quotes the project's spelling, not the
        // scanned one.
        QTest::newRow("case differs") << "app.sample.notes" << "app.sample.Notes" << "1.1" << true << QStringList{"iPhone"} << false
                                      << QStringList{"App Store Connect has app.sample.Notes", "", ""} << "1024px";
        QTest::newRow("same bundle, newer version")
            << "app.sample.Notes" << "app.sample.Notes" << "1.2" << true << QStringList{"iPhone"} << false
            << QStringList{"", "App Store version is 1.1", ""} << "1024px";
        // Scanned 1.2 against 1.1 would give a version note, but the version isn't editable, so
        // none is expected. The empty project bundle is passed as nullopt and gives no bundle note
        // either.
        QTest::newRow("live version never noted") << "a" << "" << "1.2" << false << QStringList{"iPhone"} << false
                                                  << QStringList{"", "", ""} << "1024px";
        // In the alpha rows the value says "has transparency" whatever the families are; only the
        // note depends on them. It is expected for iPhone and iPad, but not for Mac alone or for
        // an empty family list.
        QTest::newRow("alpha on iPhone and iPad")
            << "a" << "a" << "1.1" << true << QStringList{"iPhone", "iPad"} << true
            << QStringList{"", "", "Remove the alpha channel"} << "1024px · has transparency";
        QTest::newRow("alpha on the Mac only") << "a" << "a" << "1.1" << true << QStringList{"Mac"} << true
                                               << QStringList{"", "", ""} << "1024px · has transparency";
        QTest::newRow("alpha without families") << "a" << "a" << "1.1" << true << QStringList() << true
                                                << QStringList{"", "", ""} << "1024px · has transparency";
    }
    void targetNotes()
    {
        QFETCH(QString, scanBundle);
        QFETCH(QString, projectBundle);
        QFETCH(QString, scanVersion);
        QFETCH(bool, editable);
        QFETCH(QStringList, families);
        QFETCH(bool, alpha);
        QFETCH(QStringList, notes);
        QFETCH(QString, icon);
        CodeScan scan;
        scan.bundleID = scanBundle;
        scan.marketingVersion = scanVersion;
        scan.buildNumber = "45";
        scan.deviceFamilies = families;
        scan.iconSize = 1024;
        scan.iconHasAlpha = alpha;
        // An empty column stands for a project with no bundle ID, so it is turned into nullopt
        // rather than passed on as an empty string.
        const QList<CodeCards::TargetRow> rows = CodeCards::targetRows(
            scan, {.bundleID = projectBundle.isEmpty() ? std::nullopt : std::optional(projectBundle), .version = "1.1",
                   .versionEditable = editable});
        // A failed QCOMPARE returns from the test, so this check also guards the indexing of rows
        // below.
        QCOMPARE(rows.size(), 6);
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between macro arguments.
        QCOMPARE((QStringList{rows[0].note, rows[1].note, rows[4].note}), notes);
        QCOMPARE(rows[4].value, icon);
        QCOMPARE(rows[1].value, scanVersion + " (45)");
    }

    // A default scan must still give all six rows. Version and build fall back separately, hence
    // "— (—)", and the icon row reads "not found" instead of a dash.
    void emptyScanReadsDashes()
    {
        const QList<CodeCards::TargetRow> rows = CodeCards::targetRows(CodeScan(), {});
        QStringList values;
        for (const CodeCards::TargetRow &row : rows)
            values.append(row.value);
        QCOMPARE(values, (QStringList{"—", "— (—)", "—", "—", "not found", "—"}));
    }

    // The picker needs at least two app targets. A stored choice wins over the scan's own target,
    // and with neither of them the result is an empty string.
    void targetPicker()
    {
        CodeScan scan;
        scan.appTargets = {"App"};
        scan.target = "App";
        QVERIFY(!CodeCards::showsTargetPicker(scan));
        scan.appTargets = {"App", "App Lite"};
        QVERIFY(CodeCards::showsTargetPicker(scan));
        QCOMPARE(CodeCards::pickedTarget(scan, std::nullopt), QStringLiteral("App"));
        QCOMPARE(CodeCards::pickedTarget(scan, QStringLiteral("App Lite")), QStringLiteral("App Lite"));
        scan.target.reset();
        QCOMPARE(CodeCards::pickedTarget(scan, std::nullopt), QString());
    }

    // One consumable and one subscription missing: only the consumable can be created here.
    void missingAndCreatableProducts()
    {
        const QList<Product> products{product("coins", "Consumable"), product("pro.monthly", "AutoRenewable"),
                                      product("unlock", "NonConsumable")};
        // "unlock" is listed twice with different states. It must count as present, and its status
        // further down is expected to be "Approved", the state of the first entry.
        const QList<Item> items{item("unlock", "APPROVED"), item("unlock", "MISSING_METADATA")};
        const QList<Product> missing = CodeCards::missingProducts(products, items);
        QCOMPARE(ids(missing), (QStringList{"coins", "pro.monthly"}));
        // Dropping pro.monthly leaves only coins, so the texts below use the singular and the
        // action can name the product.
        const QList<Product> creatable = CodeCards::creatableProducts(missing);
        QCOMPARE(CodeCards::createTitle(creatable.size()), QStringLiteral("Create 1 in App Store Connect"));
        QCOMPARE(CodeCards::createQuestion(creatable.size()), QStringLiteral("Create 1 product in App Store Connect?"));
        QCOMPARE(CodeCards::createAction(creatable), QStringLiteral("Create coins"));
        QCOMPARE(CodeCards::subscriptionNote(missing),
                 QStringLiteral("Subscriptions need a group, so create those in App Store Connect → Subscriptions."));
        // Without a subscription in the list there is nothing to explain, so the note is empty.
        QVERIFY(CodeCards::subscriptionNote(CodeCards::creatableProducts(missing)).isEmpty());

        QCOMPARE(CodeCards::productStatus(products[2], items, true), (CodeCards::ProductStatus{"Approved", true}));
        QCOMPARE(CodeCards::productStatus(products[0], items, true),
                 (CodeCards::ProductStatus{"Missing in App Store Connect", false}));
        // coins is missing from the items here too, but without a connection the status must say
        // so instead of claiming the product is missing.
        QCOMPARE(CodeCards::productStatus(products[0], items, false), (CodeCards::ProductStatus{"Not connected", false}));
        QCOMPARE(CodeCards::createdMessage(std::nullopt),
                 QStringLiteral("Created. Add price, localization and a review screenshot in In-app purchases."));
    }

    void productTerms()
    {
        Product monthly = product("pro", "AutoRenewable");
        QCOMPARE(CodeCards::productTerms(monthly), QString());
        monthly.price = "4.99";
        monthly.period = "P1M";
        // The period's wording comes from periodText() itself, so this test fixes only the dollar
        // sign, the price and the separator.
        QCOMPARE(CodeCards::productTerms(monthly),
                 QStringLiteral("$4.99 · ") + CodeScan::StoreKitProduct::periodText("P1M"));
    }

    // Only the part before the hyphen has to match, in any case: pt-BR matches pt-PT through "pt",
    // and zh-Hans matches zh-Hant through "zh" although the scripts differ.
    void languageChips_data()
    {
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QStringList>("locales");
        QTest::addColumn<bool>("listed");
        QTest::newRow("pt-BR against pt-PT") << "pt-BR" << QStringList{"en-US", "pt-PT"} << true;
        QTest::newRow("German without a German locale") << "de" << QStringList{"en-US"} << false;
        QTest::newRow("case folded") << "EN" << QStringList{"en-GB"} << true;
        QTest::newRow("base against a region") << "zh-Hans" << QStringList{"zh-Hant"} << true;
    }
    void languageChips()
    {
        QFETCH(QString, scanned);
        QFETCH(QStringList, locales);
        QFETCH(bool, listed);
        QCOMPARE(CodeCards::languageListed(scanned, locales), listed);
    }

    // One Fastlane value grows through the test, so the first summary covers a single locale with
    // no screenshots, where the screenshot part is left out entirely.
    void fastlaneTexts()
    {
        CodeScan::Fastlane fastlane;
        fastlane.locales.insert("en-US", {{"name", "Tally"}});
        QCOMPARE(CodeCards::fastlaneSummary(fastlane),
                 QStringLiteral("1 locale of listing text. Imported as local drafts; nothing goes to Apple until Preview & apply."));
        fastlane.locales.insert("de-DE", {{"name", "Zähler"}});
        // Files under "default" count as screenshots, 2 + 1 = 3, but the key adds no locale: the
        // summary still says 2, taken from the listing texts.
        fastlane.screenshots.insert("default", {"a.png", "b.png"});
        fastlane.screenshots.insert("de-DE", {"c.png"});
        QCOMPARE(CodeCards::screenshotCount(fastlane), 3);
        QCOMPARE(CodeCards::fastlaneSummary(fastlane),
                 QStringLiteral("2 locales of listing text and 3 screenshots. Imported as local drafts; nothing goes to Apple until Preview & apply."));
        QCOMPARE(CodeCards::fastlaneQuestionMessage(true, "2.3"),
                 QStringLiteral("2.3 is live, so most imported fields stay as drafts until you create the next version."));
        QCOMPARE(CodeCards::fastlaneImportedMessage(1),
                 QStringLiteral("Imported 1 field as drafts. Review them in Listing or Preview & apply."));
        // Zero takes the plural form, like any count other than one.
        QCOMPARE(CodeCards::fastlaneImportedMessage(0),
                 QStringLiteral("Imported 0 fields as drafts. Review them in Listing or Preview & apply."));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_GUILESS_MAIN(TestCodeCards)
#include "tst_codecards.moc"
