/*
 * Fixes when a listing's fields are locked, and the exact sentence given for it, from the facts of
 * an App Store version: linked or not, editable or not, a planned next version, and the reported
 * states. The tables build their facts with linked(), and a slot ending in _data supplies the rows
 * for the slot it is named after. An unlinked project, an editable version or a planned one lifts
 * the field lock, while the pending reasons still report a planned version that has not been
 * pushed.
 */
#include "VersionLocks.h"

#include <QTest>

using VersionLocks::Facts;

namespace {

// A project with an app ID at version 2.1. Left out, versionState means ready for distribution; an
// explicit std::nullopt means that the state is absent.
Facts linked(bool editable, std::optional<QString> planned = std::nullopt,
             std::optional<QString> versionState = QStringLiteral("READY_FOR_DISTRIBUTION"),
             std::optional<QString> appInfoState = std::nullopt)
{
    return Facts{QStringLiteral("123"), editable, std::move(planned), QStringLiteral("2.1"), std::move(versionState),
                 std::move(appInfoState)};
}

const QString onlyHere22 = QStringLiteral("Version 2.2 is only on this computer. Push it to App Store Connect to apply this.");

} // namespace

// addColumn and QFETCH need these types known to the metatype system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Facts)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestVersionLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void situations_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("unpushed");
        QTest::addColumn<QString>("working");

        // linked(false) alone would be locked, as the "live" row shows; taking away the app ID is
        // what opens it.
        Facts unlinked = linked(false);
        unlinked.ascAppID.reset();
        QTest::newRow("unlinked never locked") << unlinked << false << false << "2.1";
        QTest::newRow("editable") << linked(true) << false << false << "2.1";
        QTest::newRow("live") << linked(false) << true << false << "2.1";
        QTest::newRow("planned") << linked(false, "2.2") << false << true << "2.2";
        // Presence of a plan counts, not its text: an empty one still unlocks, and the working
        // version becomes empty.
        QTest::newRow("planned but empty") << linked(false, "") << false << true << "";
        // On an editable version the plan changes the working version but leaves nothing unpushed.
        QTest::newRow("planned on editable version") << linked(true, "2.2") << false << false << "2.2";
    }

    void situations()
    {
        QFETCH(Facts, facts);
        QFETCH(bool, locked);
        QFETCH(bool, unpushed);
        QFETCH(QString, working);
        QCOMPARE(VersionLocks::isLockedUntilNextVersion(facts), locked);
        QCOMPARE(VersionLocks::hasUnpushedVersion(facts), unpushed);
        QCOMPARE(VersionLocks::workingVersion(facts), working);
    }

    // An empty optional in the last column means that the field is open.
    void fieldLockReason_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<ListingFieldKey>("field");
        QTest::addColumn<std::optional<QString>>("expected");

        const QString appInfo = "App info is locked while 2.1 is ready for distribution. Create the next version to change it.";
        const QString field = "This field is locked while 2.1 is ready for distribution. Create the next version to change it.";
        QTest::newRow("app-info field") << linked(false) << ListingFieldKey::name << std::optional(appInfo);
        QTest::newRow("version field") << linked(false) << ListingFieldKey::keywords << std::optional(field);
        QTest::newRow("promotional text") << linked(false) << ListingFieldKey::promotionalText << std::optional<QString>();
        // With no state to name, the sentence falls back to the word "live".
        QTest::newRow("state absent reads live")
            << linked(false, std::nullopt, std::nullopt) << ListingFieldKey::keywords
            << std::optional<QString>("This field is locked while 2.1 is live. Create the next version to change it.");
        // "A__B_" reads as "a b": lower case, a run of underscores as one space, the trailing one
        // dropped.
        QTest::newRow("odd underscores")
            << linked(false, std::nullopt, "A__B_") << ListingFieldKey::keywords
            << std::optional<QString>("This field is locked while 2.1 is a b. Create the next version to change it.");
        // The same facts open the field here but still yield a pending reason in the "planned, app
        // info absent" row below.
        QTest::newRow("planned version unlocks") << linked(false, "2.2") << ListingFieldKey::name << std::optional<QString>();
        QTest::newRow("editable") << linked(true) << ListingFieldKey::keywords << std::optional<QString>();
        Facts unlinked = linked(false);
        unlinked.ascAppID.reset();
        QTest::newRow("unlinked") << unlinked << ListingFieldKey::name << std::optional<QString>();
    }

    void fieldLockReason()
    {
        QFETCH(Facts, facts);
        QFETCH(ListingFieldKey, field);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(VersionLocks::lockReason(facts, field), expected);
    }

    // Goes through all field keys, so a new key is expected to lock with the version-field
    // sentence until it is listed here.
    void everyFieldOnALiveVersion()
    {
        const QString appInfo = "App info is locked while 2.1 is ready for distribution. Create the next version to change it.";
        const QString field = "This field is locked while 2.1 is ready for distribution. Create the next version to change it.";
        for (ListingFieldKey key : allCases<ListingFieldKey>()) {
            std::optional<QString> expected = field;
            if (key == ListingFieldKey::promotionalText)
                expected.reset();
            else if (key == ListingFieldKey::name || key == ListingFieldKey::subtitle || key == ListingFieldKey::category
                     || key == ListingFieldKey::privacyPolicyURL)
                expected = appInfo;
            QCOMPARE(VersionLocks::lockReason(linked(false), key), expected);
        }
    }

    void pendingReasons_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<QString>>("appInfo");
        const std::optional<QString> none;

        // Being editable wins over both states: even app info in review gives no reason.
        QTest::newRow("editable, app info live") << linked(true, std::nullopt, "READY_FOR_DISTRIBUTION", "IN_REVIEW")
                                                 << none << none;
        // An absent app info state gives no app info reason, although the version itself is
        // locked.
        QTest::newRow("live, state absent") << linked(false, std::nullopt, std::nullopt) << std::optional<QString>(
            "Version 2.1 is live. Create a new version to change this.") << none;
        // The two reasons are independent: the version reason follows the version's state, the app
        // info reason its own.
        QTest::newRow("live, app info in review")
            << linked(false, std::nullopt, "READY_FOR_DISTRIBUTION", "IN_REVIEW")
            << std::optional<QString>("Version 2.1 is ready for distribution. Create a new version to change this.")
            << std::optional<QString>("App info is locked while the app is in review.");
        QTest::newRow("live, app info prepare for submission")
            << linked(false, std::nullopt, "READY_FOR_DISTRIBUTION", "PREPARE_FOR_SUBMISSION")
            << std::optional<QString>("Version 2.1 is ready for distribution. Create a new version to change this.")
            << none;
        // A lower-case state gives no app info reason either, and the version reason is unchanged.
        QTest::newRow("app info state in lower case")
            << linked(false, std::nullopt, "READY_FOR_DISTRIBUTION", "ready_for_distribution")
            << std::optional<QString>("Version 2.1 is ready for distribution. Create a new version to change this.")
            << none;
        // A planned version replaces both state sentences with the request to push it, whether the
        // app info state is known or absent.
        QTest::newRow("planned") << linked(false, "2.2", "READY_FOR_DISTRIBUTION", "READY_FOR_DISTRIBUTION")
                                 << std::optional(onlyHere22) << std::optional(onlyHere22);
        QTest::newRow("planned, app info absent") << linked(false, "2.2") << std::optional(onlyHere22)
                                                  << std::optional(onlyHere22);
    }

    void pendingReasons()
    {
        QFETCH(Facts, facts);
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<QString>, appInfo);
        QCOMPARE(VersionLocks::versionLockReason(facts), version);
        QCOMPARE(VersionLocks::appInfoLockReason(facts), appInfo);
    }
};

QTEST_GUILESS_MAIN(TestVersionLocks)
#include "tst_versionlocks.moc"
