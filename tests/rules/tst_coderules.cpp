/*
 * Runs the audit engine's code rules on hand-built facts about an app's source and checks the
 * findings that come back. The helpers in the unnamed namespace pair a Code value with a store
 * name, put both on top of the good fixture input and call the engine, so a test varies just the
 * facts it cares about. One large fixture sets off eleven findings together to pin their order,
 * points and wording. The smaller tests then vary counts and names to find where a title changes
 * or a finding disappears.
 */
#include "AuditFixtures.h"

#include <QTest>

using namespace AuditFixtures;
using Code = AuditInput::Code;

namespace {

// Compared character for character with the hold text of blocking findings, so a change to the
// engine's wording, even to an apostrophe, has to be made here too.
const QString kHold = QStringLiteral("This one's Apple's rule, not my taste. Fix it and I'll re-check instantly.");

// The default store name contains "Focus", which matters for the name rule: a display name of
// "Focus Pro" shares that word and stays silent unless the caller passes another name.
QList<Finding> code(const Code &facts, const QString &storeName = QStringLiteral("Zen Timer: Focus"))
{
    const ListingContext primary = context({{ListingFieldKey::name, storeName}});
    AuditInput input = goodInput();
    // The same facts go in through the input and as the third argument, so the engine sees one
    // consistent set whichever it reads.
    input.code = facts;
    return AuditEngine::codeFindings(primary, input, facts);
}

Code everything()
{
    Code c;
    // The pairs hold a subject and where it was found, and come back as evidence in the form
    // "Camera: CameraView.swift". In vaguePurpose the second half is the purpose text itself,
    // shown in curly quotes.
    c.missingPurpose = {{"Camera", "CameraView.swift"}, {"Microphone", "Recorder.swift"}};
    c.undeclaredReasonAPIs = {{"UserDefaults", "Settings.swift"}};
    c.hasPrivacyManifest = true;
    c.iconHasAlpha = true;
    c.vaguePurpose = {{"Photos", "This app needs access"}};
    c.trackingSDKsWithoutATT = {"AdKit", "Attribly"};
    c.displayName = QStringLiteral("Focus Pro");
    c.versionMismatch = Code::VersionMismatch{"1.2", "1.3"};
    c.storeKitMissingInASC = {"com.zen.pro"};
    c.signInWithoutDemo = {"LoginView.swift: Sign in with email"};
    c.encryptionUndeclared = true;
    c.languagesMissingFromStore = {"German", "Japanese"};
    return c;
}

} // namespace

class TestCodeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyFactsFindNothing()
    {
        QVERIFY(code(Code{}).isEmpty());
    }

    void everyProblem()
    {
        // "Zen Timer" replaces the default because it shares no word with the display name "Focus
        // Pro". With the default, R-code-name would not fire and the list below would be one
        // short.
        const auto found = code(everything(), QStringLiteral("Zen Timer"));
        // QCOMPARE leaves the test function on a mismatch, so the lookups by id further down run
        // only once these ids are known to be present.
        QCOMPARE(idsWithPoints(found),
                 QStringList({"R-code-purpose:3", "R-code-reason:3", "R-code-icon:3", "R-code-vague:2", "R-code-att:2",
                              "R-code-name:1", "R-code-version:2", "R-code-iap:2", "R-code-demo:2",
                              "R-code-encryption:1", "L-code-langs:3"}));
        // Points that are not readiness are all added to localization, so a finding in a wrong
        // category shows up as a wrong total. The ten R- findings give 3+3+3+2+2+1+2+2+2+1 = 21
        // and the single L- finding gives 3.
        int readiness = 0;
        int localization = 0;
        for (const Finding &f : found) {
            (f.category == ScoreCategory::readiness ? readiness : localization) += f.points;
            // Checked in both directions: a blocking finding must carry a hold, and a finding of
            // another type must not.
            QCOMPARE(f.hold.has_value(), f.type == FindingType::blocking);
            if (f.hold)
                QCOMPARE(*f.hold, kHold);
            QVERIFY(!f.fixReason && !f.concession);
        }
        QCOMPARE(readiness, 21);
        QCOMPARE(localization, 3);

        const Finding *purpose = find(found, "R-code-purpose");
        QCOMPARE(purpose->title, QStringLiteral("Camera, Microphone have no purpose string"));
        QCOMPARE(purpose->evidence, QStringList({"Camera: CameraView.swift", "Microphone: Recorder.swift"}));
        QCOMPARE(purpose->target, EditTarget::code());
        QCOMPARE(find(found, "R-code-reason")->title, QStringLiteral("Privacy manifest is missing 1 required-reason API"));
        QCOMPARE(find(found, "R-code-vague")->evidence, QStringList({"Photos: \u201CThis app needs access\u201D"}));
        QVERIFY(find(found, "R-code-att")->detail.startsWith(QStringLiteral("AdKit, Attribly usually track across apps.")));
        QCOMPARE(find(found, "R-code-att")->evidence, QStringList({"SDK: AdKit", "SDK: Attribly"}));
        // Unlike the purpose finding, which points at the code, this one sends the user to the
        // listing's name field.
        const Finding *name = find(found, "R-code-name");
        QCOMPARE(name->detail, QStringLiteral("The app is called \u201CFocus Pro\u201D on the Home Screen but \u201CZen "
                                              "Timer\u201D on the App Store. App Review expects them to be similar "
                                              "(Guideline 2.3.8)."));
        QCOMPARE(name->target, EditTarget::field(ListingFieldKey::name));
        QVERIFY(!name->fixLabel);
        // The first member of VersionMismatch is the project's version and the second the store's;
        // swapping them would reverse this title.
        QCOMPARE(find(found, "R-code-version")->title, QStringLiteral("Project version 1.2 \u2260 App Store version 1.3"));
        QCOMPARE(find(found, "R-code-iap")->title, QStringLiteral("1 product in your code aren't in App Store Connect"));
        QCOMPARE(find(found, "R-code-demo")->evidence, QStringList({"LoginView.swift: Sign in with email"}));
        QVERIFY(!find(found, "R-code-encryption")->fixLabel);
        const Finding *langs = find(found, "L-code-langs");
        QCOMPARE(langs->title, QStringLiteral("Your app speaks 2 languages your listing doesn't"));
        QCOMPARE(langs->detail, QStringLiteral("The app is translated into German, Japanese, but the App Store page isn't. "
                                               "Those customers see a listing in another language."));
        QCOMPARE(langs->fixLabel, QStringLiteral("Add locales"));
    }

    // Runs the counted titles with the opposite number to everyProblem: one purpose instead of
    // two, three APIs instead of one, two products instead of one, one language instead of two.
    void titlesByCount()
    {
        Code one;
        one.missingPurpose = {{"Camera", "x"}};
        one.undeclaredReasonAPIs = {{"A", "a"}, {"B", "b"}, {"C", "c"}};
        one.hasPrivacyManifest = true;
        one.storeKitMissingInASC = {"a", "b"};
        one.languagesMissingFromStore = {"German"};
        const auto found = code(one);
        QCOMPARE(find(found, "R-code-purpose")->title, QStringLiteral("Camera has no purpose string"));
        QCOMPARE(find(found, "R-code-reason")->title, QStringLiteral("Privacy manifest is missing 3 required-reason APIs"));
        QCOMPARE(find(found, "R-code-iap")->title, QStringLiteral("2 products in your code aren't in App Store Connect"));
        QCOMPARE(find(found, "L-code-langs")->title, QStringLiteral("Your app speaks 1 language your listing doesn't"));

        // Only the flag changes. The three undeclared APIs remain, yet the title drops the count
        // and reports the absent manifest instead.
        one.hasPrivacyManifest = false;
        QCOMPARE(find(code(one), "R-code-reason")->title,
                 QStringLiteral("No privacy manifest, but the code uses required-reason APIs"));
    }

    void displayName_data()
    {
        QTest::addColumn<std::optional<QString>>("displayName");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("fires");
        QTest::newRow("shares a word") << std::optional<QString>("Zen") << "Zen Timer: Focus" << false;
        QTest::newRow("case and punctuation ignored") << std::optional<QString>("zen!") << "Zen Timer" << false;
        // This is the pair everyProblem relies on. An empty store name, in the next row, gives
        // nothing to compare with, so the rule stays quiet.
        QTest::newRow("no shared word") << std::optional<QString>("Focus Pro") << "Zen Timer" << true;
        QTest::newRow("empty store name") << std::optional<QString>("Focus Pro") << "" << false;
        QTest::newRow("absent display name") << std::optional<QString>() << "Zen Timer" << false;
        // A lone symbol yields no words, so nothing can match and the rule fires, whereas an
        // absent display name skips it.
        QTest::newRow("display name without words") << std::optional<QString>("\u2728") << "Zen Timer" << true;
    }

    void displayName()
    {
        QFETCH(std::optional<QString>, displayName);
        QFETCH(QString, storeName);
        QFETCH(bool, fires);
        Code c;
        c.displayName = displayName;
        // Comparing the whole id list also proves that a display name alone triggers no other code
        // rule.
        QCOMPARE(ids(code(c, storeName)), fires ? QStringList({"R-code-name"}) : QStringList());
    }
};

// The guiless main creates no GUI application, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCodeRules)
#include "tst_coderules.moc"
