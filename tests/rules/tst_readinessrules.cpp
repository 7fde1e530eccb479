/*
 * Checks AuditEngine::readinessFindings, which judges whether a listing can be submitted: required
 * fields, length limits, links and screenshots. with() and withShots() each change one aspect of
 * the good fixture, and readiness() runs the rule on the primary locale's context together with
 * the whole input. The findings() table compares ids and their order only; points, types and
 * wording are pinned in the text slots after it.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;

namespace {

// The text a finding carries in hold when it blocks submission, as missingFieldTexts() compares
// it.
const QString kHold = QStringLiteral("This one's Apple's rule, not my taste. Fix it and I'll re-check instantly.");

// Applies the edit to the primary locale's context only, the one that readiness() passes on as the
// listing to judge. Other locales keep their good values.
AuditInput with(const std::function<void(ListingContext &)> &edit)
{
    AuditInput input = goodInput();
    edit(input.locales[input.primaryLocale]);
    return input;
}

// Passing an empty list is not the same as leaving screenshots alone: withShots({}) says there are
// none and yields a finding, while plain goodInput() yields nothing.
AuditInput withShots(const QList<AuditInput::Shot> &shots, const QString &platform = QStringLiteral("iOS"))
{
    AuditInput input = goodInput();
    input.screenshots = shots;
    input.platform = platform;
    return input;
}

QList<Finding> readiness(const AuditInput &input)
{
    // The context goes in separately from the input that also contains it, so both have to come
    // from the same, already edited input. dates() supplies fixed dates from the fixtures.
    return AuditEngine::readinessFindings(input.locales.value(input.primaryLocale), input, dates());
}

} // namespace

class TestReadinessRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data()
    {
        QTest::addColumn<AuditInput>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("good listing") << goodInput() << QStringList();
        // The good fixture counts as an update, so What's New is required here; the first-version
        // row below expects the same list without it. An empty category has an id of its own, not
        // an R-missing one.
        QTest::newRow("all empty, an update")
            << with([](ListingContext &c) { c.values.clear(); })
            << QStringList({"R-missing-name", "R-missing-keywords", "R-missing-description", "R-missing-whatsNew",
                            "R-missing-supportURL", "R-missing-privacyPolicyURL", "R-missing-copyright", "R-category"});
        QTest::newRow("all empty, first version")
            << with([](ListingContext &c) { c.values.clear(); c.isFirstVersion = true; })
            << QStringList({"R-missing-name", "R-missing-keywords", "R-missing-description", "R-missing-supportURL",
                            "R-missing-privacyPolicyURL", "R-missing-copyright", "R-category"});
        // The two checks read the value differently: blanks don't count as content, so the name is
        // missing, but they do count towards the length, so it is also over the limit.
        QTest::newRow("name of 40 spaces")
            << with([](ListingContext &c) { c.values[ListingFieldKey::name] = QString(40, u' '); })
            << QStringList({"R-missing-name", "R-over-name"});
        QTest::newRow("support URL of 300 characters")
            << with([](ListingContext &c) {
                   // The prefix has 18 characters, and 18 + 282 = 300, above the limit of 255. Too
                   // long a link is reported twice, once for its length and once as invalid.
                   c.values[ListingFieldKey::supportURL] = QStringLiteral("https://a.example/") + QString(282, u'x');
               })
            << QStringList({"R-over-supportURL", "R-url-supportURL"});
        QTest::newRow("keywords of 100 bytes") << with([](ListingContext &c) {
            // 96 + 4 = 100 bytes, exactly the limit and still accepted. One more "k" in the next
            // row makes 101 and the finding appears.
            c.values[ListingFieldKey::keywords] = QString(96, u'k') + QStringLiteral(",abc");
        }) << QStringList();
        QTest::newRow("keywords of 101 bytes") << with([](ListingContext &c) {
            c.values[ListingFieldKey::keywords] = QString(97, u'k') + QStringLiteral(",abc");
        }) << QStringList({"R-over-keywords"});
        QTest::newRow("placeholder description")
            << with([](ListingContext &c) { c.values[ListingFieldKey::description] = QStringLiteral("TBD"); })
            << QStringList({"R-placeholder-description"});
        QTest::newRow("http support URL is invalid")
            << with([](ListingContext &c) { c.values[ListingFieldKey::supportURL] = QStringLiteral("http://a.example"); })
            << QStringList({"R-url-supportURL"});
        QTest::newRow("empty category") << with([](ListingContext &c) { c.values[ListingFieldKey::category] = QString(); })
                                        << QStringList({"R-category"});

        QTest::newRow("screenshots absent") << goodInput() << QStringList();
        QTest::newRow("no screenshots on iOS") << withShots({}) << QStringList({"R-shots-iphone"});
        QTest::newRow("no screenshots on macOS") << withShots({}, QStringLiteral("macOS")) << QStringList({"R-shots-mac"});
        QTest::newRow("iPhone shots don't cover a Mac app")
            << withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868)}, QStringLiteral("macOS"))
            << QStringList({"R-shots-mac"});
        // 1179×2556 is a valid size for its own display type, so there is no size finding; the set
        // just isn't one of the large ones that iPhone needs.
        QTest::newRow("6.1-inch type doesn't cover iPhone")
            << withShots({shot("de-DE", "APP_IPHONE_61", 1179, 2556)}) << QStringList({"R-shots-iphone"});
        // Width and height may be swapped: 2752×2064 is the accepted 2064×2752 turned on its side.
        QTest::newRow("landscape iPad accepted") << [] {
            AuditInput input = withShots({shot("de-DE", "APP_IPAD_PRO_3GEN_129", 2752, 2064)});
            input.devices = QList<DeviceFamily>{DeviceFamily::iPad};
            return input;
        }() << QStringList();
        // With devices set to an empty list no family is required, not even the platform's, but
        // the shots that exist are still checked for transparency and size.
        QTest::newRow("empty device list still judges alpha and size") << [] {
            AuditInput input = withShots({shot("de-DE", "APP_IPHONE_65", 100, 100, 0, {}, true)});
            input.devices = QList<DeviceFamily>{};
            return input;
        }() << QStringList({"R-shots-alpha", "R-shots-size"});
        // The platform alone would ask for Mac shots. The device list replaces it: iPhone is
        // covered by the 6.5-inch shot, so only the watch set is missing.
        QTest::newRow("devices decide over platform") << [] {
            AuditInput input = withShots({shot("de-DE", "APP_IPHONE_65", 1284, 2778)}, QStringLiteral("macOS"));
            input.devices = QList<DeviceFamily>{DeviceFamily::iPhone, DeviceFamily::watch};
            return input;
        }() << QStringList({"R-shots-watch"});
        // The fr-FR shot is 10×10 and has alpha. Only the alpha is reported, because sizes are
        // judged in the primary locale alone.
        QTest::newRow("secondary locale: alpha counts, size doesn't")
            << withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868), shot("fr-FR", "APP_IPHONE_67", 10, 10, 0, {}, true)})
            << QStringList({"R-shots-alpha"});
        // A display type without known sizes can't be wrong, so even 1×1 passes.
        QTest::newRow("unknown display type never judged for size")
            << withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868), shot("de-DE", "APP_IPAD_PRO_129", 1, 1)})
            << QStringList();
    }

    void findings()
    {
        QFETCH(AuditInput, input);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(readiness(input)), expected);
    }

    void missingFieldTexts()
    {
        // Removes the key altogether instead of storing an empty string; the evidence calls the
        // field empty all the same.
        const auto found = readiness(with([](ListingContext &c) { c.values.remove(ListingFieldKey::keywords); }));
        QCOMPARE(found.size(), 1);
        const Finding &f = found.first();
        QCOMPARE(f.title, QStringLiteral("Keyword field is missing"));
        QCOMPARE(f.area, QStringLiteral("Keyword field"));
        QCOMPARE(f.detail, QStringLiteral("App Store Connect won't submit without a keyword field."));
        QCOMPARE(f.evidence, QStringList({"de-DE \u00B7 Keyword field: empty", "Required for submission"}));
        QCOMPARE(f.fixLabel, QStringLiteral("Write it"));
        QCOMPARE(f.hold, kHold);
        QCOMPARE(f.points, 3);
        QCOMPARE(f.type, FindingType::blocking);
        QCOMPARE(f.category, ScoreCategory::readiness);
        QCOMPARE(f.target, EditTarget::field(ListingFieldKey::keywords));
        QVERIFY(!f.fixReason && !f.concession);
    }

    void overLimitAndInvalidLinkTexts()
    {
        // 97 + 4 = 101 bytes. The keyword limit is stated in bytes, the link limit further down in
        // characters.
        const auto keywords = readiness(with([](ListingContext &c) {
            c.values[ListingFieldKey::keywords] = QString(97, u'k') + QStringLiteral(",abc");
        }));
        QCOMPARE(keywords.first().detail, QStringLiteral("101 / 100 bytes. App Store Connect rejects it as is."));
        QCOMPARE(keywords.first().evidence, QStringList({"101 / 100"}));
        QCOMPARE(keywords.first().title, QStringLiteral("Keyword field is over Apple's limit"));

        const QString longURL = QStringLiteral("https://a.example/") + QString(282, u'x');
        const auto url = readiness(with([&](ListingContext &c) { c.values[ListingFieldKey::supportURL] = longURL; }));
        // Looked up by id because the same link also raises R-over-supportURL, so the position in
        // the list is no guide.
        const Finding *invalid = find(url, "R-url-supportURL");
        QCOMPARE(invalid->detail, QStringLiteral("300 / 255 characters. App Store Connect rejects anything over 255."));
        QCOMPARE(invalid->title, QStringLiteral("Support URL isn't a valid https link"));
        QCOMPARE(invalid->area, QStringLiteral("URLs"));
        QCOMPARE(invalid->evidence, QStringList({longURL}));
    }

    void unreachableLinks_data()
    {
        QTest::addColumn<ListingFieldKey>("key");
        // The address under which the check result is stored. A finding appears only when it
        // equals the listing's link.
        QTest::addColumn<QString>("healthKey");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("title");  // empty: no finding
        QTest::addColumn<bool>("blocking");
        const QString support = QStringLiteral("https://stretchly.example/support");
        QTest::newRow("support 404") << ListingFieldKey::supportURL << support
                                     << QStringLiteral("HTTP 404 \u00B7 120 ms") << QStringLiteral("Support URL returns HTTP 404")
                                     << true;
        // The title depends on the start of the summary: an HTTP status gives "returns HTTP 404",
        // anything unreachable gives "is unreachable".
        QTest::newRow("support unreachable") << ListingFieldKey::supportURL << support
                                             << QStringLiteral("Unreachable \u00B7 connection failed")
                                             << QStringLiteral("Support URL is unreachable") << true;
        // A dead marketing link costs 1 point as an opportunity and has no hold, whereas a dead
        // support link blocks for 3.
        QTest::newRow("marketing 500") << ListingFieldKey::marketingURL << QStringLiteral("https://m.example")
                                       << QStringLiteral("HTTP 500 \u00B7 HTTPS \u00B7 9 ms")
                                       << QStringLiteral("Marketing URL returns HTTP 500") << false;
        // One trailing slash is enough to make the addresses differ, so the 404 isn't applied to
        // this listing. The last column is not read when the title is empty.
        QTest::newRow("differently written link") << ListingFieldKey::supportURL << support + QStringLiteral("/")
                                                  << QStringLiteral("HTTP 404 \u00B7 1 ms") << QString() << true;
    }

    void unreachableLinks()
    {
        QFETCH(ListingFieldKey, key);
        QFETCH(QString, healthKey);
        QFETCH(QString, summary);
        QFETCH(QString, title);
        QFETCH(bool, blocking);
        AuditInput input = goodInput();
        // Only the marketing row sets its link here; the support rows rely on the one that
        // goodInput() already has.
        if (key == ListingFieldKey::marketingURL)
            input.locales[input.primaryLocale].values[key] = QStringLiteral("https://m.example");
        input.urlHealth.insert(healthKey, {false, summary});
        const auto found = readiness(input);
        if (title.isEmpty()) {
            QVERIFY(found.isEmpty());
            return;
        }
        // Checked before first(), because a failed QCOMPARE leaves the slot and so keeps an empty
        // list from being read.
        QCOMPARE(found.size(), 1);
        const Finding &f = found.first();
        const QString value = input.locales[input.primaryLocale].value(key);
        QCOMPARE(f.title, title);
        QCOMPARE(f.detail, value + QStringLiteral(" \u00B7 ") + summary + QStringLiteral("."));
        QCOMPARE(f.evidence, QStringList({summary + QStringLiteral(" \u00B7 checked 4 May 2026 09:30")}));
        QCOMPARE(f.type, blocking ? FindingType::blocking : FindingType::opportunity);
        QCOMPARE(f.points, blocking ? 3 : 1);
        QCOMPARE(f.hold.has_value(), blocking);
        QCOMPARE(f.fixLabel, QStringLiteral("I fixed it, recheck"));
    }

    void healthyOrInvalidLinkGivesNoUnreachableFinding()
    {
        AuditInput input = with([](ListingContext &c) { c.values[ListingFieldKey::supportURL] = QStringLiteral("http://a.example"); });
        // The address matches a failed check, yet only the invalid-link finding may appear: a link
        // that isn't https is not reported a second time as unreachable.
        input.urlHealth.insert(QStringLiteral("http://a.example"), {false, QStringLiteral("HTTP 404 \u00B7 1 ms")});
        const auto found = readiness(input);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().title, QStringLiteral("Support URL isn't a valid https link"));
    }

    void familyTexts()
    {
        // With no shots at all, the detail explains what the app needs. When the family has a set
        // of another size, as in the next case, it opens with that set's measurements instead.
        const auto none = readiness(withShots({}));
        const Finding &f = none.first();
        QCOMPARE(f.title, QStringLiteral("No 6.9\u2033 or 6.5\u2033 iPhone screenshots"));
        QCOMPARE(f.detail, QStringLiteral("The app runs on iPhone, so App Store Connect needs an iPhone 6.9\u2033 "
                                          "(1320\u00D72868) or 6.5\u2033 (1284\u00D72778 or 1242\u00D72688) set to submit."));
        QCOMPARE(f.evidence, QStringList({"Apple screenshot specifications", "0 screenshots found in de-DE"}));
        QCOMPARE(f.fixLabel, QStringLiteral("Add 1320\u00D72868 set"));
        QCOMPARE(f.points, 5);
        QCOMPARE(f.target, EditTarget::screenshots());

        const auto small = readiness(withShots({shot("de-DE", "APP_IPHONE_61", 1179, 2556)}));
        // The first 40 characters end right after "App Store ", which is enough to prove the
        // different opening.
        QCOMPARE(small.first().detail.left(40), QStringLiteral("Your iPhone set is 1179\u00D72556. App Store "));
        QCOMPARE(small.first().evidence.last(), QStringLiteral("1 screenshot found in de-DE"));

        AuditInput ipad = withShots({});
        // Two uncovered families give two findings in the order iPad, Apple Watch, and the wording
        // adapts to families with a single accepted set.
        ipad.devices = QList<DeviceFamily>{DeviceFamily::iPad, DeviceFamily::watch};
        const auto titles = readiness(ipad);
        QCOMPARE(titles.at(0).title, QStringLiteral("No iPad 13\u2033 screenshots"));
        QCOMPARE(titles.at(0).id, QStringLiteral("R-shots-ipad"));
        QCOMPARE(titles.at(1).title, QStringLiteral("No Apple Watch Ultra screenshots"));
        QCOMPARE(titles.at(1).detail, QStringLiteral("The app runs on Apple Watch, so App Store Connect needs an Apple "
                                                     "Watch Ultra (422\u00D7514) set to submit."));
    }

    void alphaTexts()
    {
        const auto one = readiness(withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868, 0, {}, true)}));
        QCOMPARE(one.first().title, QStringLiteral("1 screenshot has transparency"));
        QCOMPARE(one.first().evidence, QStringList({"Alpha channel in 1 file"}));
        // The count runs across locales: one file in de-DE and one in fr-FR make two. Verb and
        // noun follow it.
        const auto two = readiness(withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868, 0, {}, true),
                                              shot("fr-FR", "APP_IPHONE_67", 1320, 2868, 0, {}, true)}));
        QCOMPARE(two.first().title, QStringLiteral("2 screenshots have transparency"));
        QCOMPARE(two.first().evidence, QStringList({"Alpha channel in 2 files"}));
    }

    void sizeTexts()
    {
        const auto ipad = readiness([] {
            // 2048 is an accepted width for this type, but only together with a height of 2732, so
            // sizes have to match as pairs. The shot still counts as an iPad set, which is why the
            // size finding is the only one.
            AuditInput input = withShots({shot("de-DE", "APP_IPAD_PRO_3GEN_129", 2048, 2048)});
            input.devices = QList<DeviceFamily>{DeviceFamily::iPad};
            return input;
        }());
        QCOMPARE(ipad.size(), 1);
        const Finding &one = ipad.first();
        QCOMPARE(one.title, QStringLiteral("1 iPad 13\u2033 screenshot is the wrong size"));
        QCOMPARE(one.evidence, QStringList({"Measured 1 file: 2048\u00D72048",
                                            "iPad 13\u2033 accepts 2064\u00D72752 or 2048\u00D72732"}));
        QVERIFY(one.detail.startsWith(QStringLiteral("This screenshot is 2048\u00D72048, but Apple only accepts "
                                                     "2064\u00D72752 or 2048\u00D72732 for iPad 13\u2033, so")));
        QVERIFY(one.detail.contains(QStringLiteral("captioned screenshots at 2064\u00D72752, each")));

        // The 6.9-inch shot is right and covers iPhone. The other three are wrong but have just
        // two distinct sizes, so the text says 3 files and names each size once, with 1179×2000
        // first although it comes later in the input.
        const auto three = readiness(withShots({shot("de-DE", "APP_IPHONE_67", 1320, 2868),
                                                shot("de-DE", "APP_IPHONE_61", 828, 1792),
                                                shot("de-DE", "APP_IPHONE_61", 1179, 2000),
                                                shot("de-DE", "APP_IPHONE_61", 828, 1792)}));
        const Finding &f = three.first();
        QCOMPARE(f.id, QStringLiteral("R-shots-size"));
        // APP_IPHONE_61 has no title of its own: the family's title stands in.
        QCOMPARE(f.title, QStringLiteral("3 iPhone screenshots are the wrong size"));
        QCOMPARE(f.evidence, QStringList({"Measured 3 files: 1179\u00D72000, 828\u00D71792",
                                          "iPhone accepts 1179\u00D72556 or 1206\u00D72622"}));
        QVERIFY(f.detail.startsWith(QStringLiteral("These are 1179\u00D72000, 828\u00D71792, but Apple only accepts")));
        QCOMPARE(f.points, 4);
        QCOMPARE(f.fixLabel, QStringLiteral("Design with Nobi"));

        // Mac accepts four sizes, which pins the list format: commas between them and "or" before
        // the last.
        const auto mac = readiness(withShots({shot("de-DE", "APP_DESKTOP", 1, 2)}, QStringLiteral("macOS")));
        QCOMPARE(find(mac, "R-shots-size")->evidence.last(),
                 QStringLiteral("Mac accepts 1280\u00D7800, 1440\u00D7900, 2560\u00D71600 or 2880\u00D71800"));
    }
};

QTEST_GUILESS_MAIN(TestReadinessRules)
#include "tst_readinessrules.moc"
