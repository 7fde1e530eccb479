#include "listing/BundleIdentifier.h"

#include <QtTest>

class TestBundleIdentifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void make_data();
    void make();
    void validate_data();
    void validate();
    void registrationName_data();
    void registrationName();
    void sku();
};

void TestBundleIdentifier::make_data()
{
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("com.yourcompany.app");
    // Spaces, scheme, www and path go, then the host is reversed and put in lower case. The hyphen
    // stays, as it is allowed in a domain label.
    QTest::newRow("scheme, www and path") << QStringLiteral("  https://www.Acme-Labs.io/about\n") << QStringLiteral("Habit")
                                          << QStringLiteral("io.acme-labs.habit");
    QTest::newRow("http scheme") << QStringLiteral("http://acme.com") << QStringLiteral("Habit") << QStringLiteral("com.acme.habit");
    QTest::newRow("three labels") << QStringLiteral("apps.acme.co.uk") << QStringLiteral("Habit") << QStringLiteral("uk.co.acme.apps.habit");
    // The text has a dot but is taken as a company name, not as a host: "Inc." is dropped, the
    // words are joined and "com" goes in front.
    QTest::newRow("company with form and punctuation") << QStringLiteral("Acme Labs, Inc.") << QStringLiteral("Habit") << QStringLiteral("com.acmelabs.habit");
    QTest::newRow("single word") << QStringLiteral("Zürich") << QStringLiteral("Habit") << QStringLiteral("com.zurich.habit");
    // Labels that come out empty leave no company at all, so the placeholder steps in instead of
    // an identifier with empty parts.
    QTest::newRow("labels of punctuation") << QStringLiteral("!!.??") << QStringLiteral("Habit") << QStringLiteral("com.yourcompany.habit");
    QTest::newRow("only company forms") << QStringLiteral("GmbH") << QStringLiteral("Habit") << QStringLiteral("com.yourcompany.habit");
    // The name is cut at the colon, and "app" goes in front because the remaining part would start
    // with a digit.
    QTest::newRow("name with digits first") << QString() << QStringLiteral("2048 Puzzle: Classic") << QStringLiteral("com.yourcompany.app2048puzzle");
    QTest::newRow("name with en dash") << QString() << QStringLiteral("Café Noir – Recipes") << QStringLiteral("com.yourcompany.cafenoir");
    QTest::newRow("name with spaced hyphen") << QString() << QStringLiteral("Moody - Mood Journal") << QStringLiteral("com.yourcompany.moody");
    // The cut leaves nothing before the separator, so the name falls back to "app"; the part after
    // it is not used.
    QTest::newRow("name starting with a separator") << QString() << QStringLiteral("|Pipes") << QStringLiteral("com.yourcompany.app");
    QTest::newRow("name without latin letters") << QString() << QStringLiteral("東京") << QStringLiteral("com.yourcompany.app");
}

void TestBundleIdentifier::make()
{
    QFETCH(QString, website);
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    QCOMPARE(BundleIdentifier::make(website, name), identifier);
}

void TestBundleIdentifier::validate_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("message");
    const QString form = QStringLiteral("Use letters, numbers, hyphens and dots, in reverse-domain form like com.yourcompany.app.");
    QTest::newRow("good") << QStringLiteral("com.yourcompany.app-1") << QString();
    QTest::newRow("good with spaces around") << QStringLiteral("  com.acme.app\t") << QString();
    QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("Enter a bundle ID, like com.yourcompany.app.");
    QTest::newRow("one part") << QStringLiteral("com") << form;
    QTest::newRow("empty part") << QStringLiteral("com..app") << form;
    QTest::newRow("underscore") << QStringLiteral("com.yourcompany.app_1") << form;
    QTest::newRow("space inside") << QStringLiteral("com.your company.app") << form;
    // Spaces and tabs around the text are forgiven, but a line break is not.
    QTest::newRow("trailing line break") << QStringLiteral("com.acme.app\n") << form;
    QTest::newRow("wildcard") << QStringLiteral("com.yourcompany.*") << QStringLiteral("Wildcard IDs can't be used for an App Store app.");
    // 4 + 150 + 2 = 156 characters. The underscores are not allowed either, so the message shows
    // that the length is checked before the form. The next row has 155 and passes.
    QTest::newRow("156 characters") << (QStringLiteral("com.") + QString(150, u'_') + QStringLiteral(".a"))
                                    << QStringLiteral("Bundle IDs can be at most 155 characters.");
    QTest::newRow("155 characters") << (QStringLiteral("com.") + QString(149, u'a') + QStringLiteral(".a")) << QString();
}

void TestBundleIdentifier::validate()
{
    QFETCH(QString, identifier);
    QFETCH(QString, message);
    // A valid identifier gives no message, which the rows write as an empty string.
    QCOMPARE(BundleIdentifier::validate(identifier).value_or(QString()), message);
}

void TestBundleIdentifier::registrationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("registration");
    QTest::newRow("collapsed") << QStringLiteral("  Habit -- Tracker!! ") << QStringLiteral("Habit Tracker");
    QTest::newRow("emoji only") << QStringLiteral("🧘‍♀️✨❤️") << QStringLiteral("App");
    // The two spaces and the comma shrink to one space first, then the text is cut at 60
    // characters: 35 + 1 + 24.
    QTest::newRow("70 characters") << (QString(35, u'a') + QStringLiteral("  ,") + QString(35, u'b'))
                                   << (QString(35, u'a') + u' ' + QString(24, u'b'));
}

void TestBundleIdentifier::registrationName()
{
    QFETCH(QString, name);
    QFETCH(QString, registration);
    QCOMPARE(BundleIdentifier::registrationName(name), registration);
}

void TestBundleIdentifier::sku()
{
    QCOMPARE(BundleIdentifier::sku(QStringLiteral("My App"), 1), QStringLiteral("MYAPP-1"));
    // The SKU loses the hyphen that a slug keeps between words.
    QCOMPARE(BundleIdentifier::sku(QStringLiteral("Über-Notes"), 12), QStringLiteral("UBERNOTES-12"));
    // Accents fold to plain letters, hyphens at the ends go, and the underscore and the space
    // vanish without leaving a hyphen.
    QCOMPARE(BundleIdentifier::slug(QStringLiteral("--Crème-brûlée_ 2--")), QStringLiteral("creme-brulee2"));
}

QTEST_GUILESS_MAIN(TestBundleIdentifier)
#include "tst_bundleidentifier.moc"
