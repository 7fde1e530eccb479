#include "listing/BundleIdentifier.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBundleIdentifier : public QObject {
    Q_OBJECT
private slots:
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
    QTest::newRow("empty") << QString() << QString() << u"com.yourcompany.app"_s;
    QTest::newRow("scheme, www and path") << u"  https://www.Acme-Labs.io/about\n"_s << u"Habit"_s
                                          << u"io.acme-labs.habit"_s;
    QTest::newRow("http scheme") << u"http://acme.com"_s << u"Habit"_s << u"com.acme.habit"_s;
    QTest::newRow("three labels") << u"apps.acme.co.uk"_s << u"Habit"_s << u"uk.co.acme.apps.habit"_s;
    QTest::newRow("company with form and punctuation") << u"Acme Labs, Inc."_s << u"Habit"_s << u"com.acmelabs.habit"_s;
    QTest::newRow("single word") << u"Zürich"_s << u"Habit"_s << u"com.zurich.habit"_s;
    QTest::newRow("labels of punctuation") << u"!!.??"_s << u"Habit"_s << u"com.yourcompany.habit"_s;
    QTest::newRow("only company forms") << u"GmbH"_s << u"Habit"_s << u"com.yourcompany.habit"_s;
    QTest::newRow("name with digits first") << QString() << u"2048 Puzzle: Classic"_s << u"com.yourcompany.app2048puzzle"_s;
    QTest::newRow("name with en dash") << QString() << u"Café Noir – Recipes"_s << u"com.yourcompany.cafenoir"_s;
    QTest::newRow("name with spaced hyphen") << QString() << u"Moody - Mood Journal"_s << u"com.yourcompany.moody"_s;
    QTest::newRow("name starting with a separator") << QString() << u"|Pipes"_s << u"com.yourcompany.app"_s;
    QTest::newRow("name without latin letters") << QString() << u"東京"_s << u"com.yourcompany.app"_s;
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
    const QString form = u"Use letters, numbers, hyphens and dots, in reverse-domain form like com.yourcompany.app."_s;
    QTest::newRow("good") << u"com.yourcompany.app-1"_s << QString();
    QTest::newRow("good with spaces around") << u"  com.acme.app\t"_s << QString();
    QTest::newRow("empty") << u"  "_s << u"Enter a bundle ID, like com.yourcompany.app."_s;
    QTest::newRow("one part") << u"com"_s << form;
    QTest::newRow("empty part") << u"com..app"_s << form;
    QTest::newRow("underscore") << u"com.yourcompany.app_1"_s << form;
    QTest::newRow("space inside") << u"com.your company.app"_s << form;
    QTest::newRow("trailing line break") << u"com.acme.app\n"_s << form;
    QTest::newRow("wildcard") << u"com.yourcompany.*"_s << u"Wildcard IDs can't be used for an App Store app."_s;
    QTest::newRow("156 characters") << (u"com."_s + QString(150, u'_') + u".a"_s)
                                    << u"Bundle IDs can be at most 155 characters."_s;
    QTest::newRow("155 characters") << (u"com."_s + QString(149, u'a') + u".a"_s) << QString();
}

void TestBundleIdentifier::validate()
{
    QFETCH(QString, identifier);
    QFETCH(QString, message);
    QCOMPARE(BundleIdentifier::validate(identifier).value_or(QString()), message);
}

void TestBundleIdentifier::registrationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("registration");
    QTest::newRow("collapsed") << u"  Habit -- Tracker!! "_s << u"Habit Tracker"_s;
    QTest::newRow("emoji only") << u"🧘‍♀️✨❤️"_s << u"App"_s;
    QTest::newRow("70 characters") << (QString(35, u'a') + u"  ,"_s + QString(35, u'b'))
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
    QCOMPARE(BundleIdentifier::sku(u"My App"_s, 1), u"MYAPP-1"_s);
    QCOMPARE(BundleIdentifier::sku(u"Über-Notes"_s, 12), u"UBERNOTES-12"_s);
    QCOMPARE(BundleIdentifier::slug(u"--Crème-brûlée_ 2--"_s), u"creme-brulee2"_s);
}

QTEST_GUILESS_MAIN(TestBundleIdentifier)
#include "tst_bundleidentifier.moc"
