#include "listing/VersionNumber.h"

#include <QtTest>

class TestVersionNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void validate_data();
    void validate();
    void bump_data();
    void bump();
    void kinds();
};

void TestVersionNumber::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("parts"); // empty: does not parse
    QTest::newRow("1") << QStringLiteral("1") << QList<qint64>{1};
    QTest::newRow("1.0") << QStringLiteral("1.0") << QList<qint64>{1, 0};
    QTest::newRow("1.0.1") << QStringLiteral("1.0.1") << QList<qint64>{1, 0, 1};
    QTest::newRow("signs") << QStringLiteral("+1.-0") << QList<qint64>{1, 0};
    QTest::newRow("largest") << QStringLiteral("9223372036854775807") << QList<qint64>{std::numeric_limits<qint64>::max()};
    QTest::newRow("overflow") << QStringLiteral("9223372036854775808") << QList<qint64>{};
    QTest::newRow("empty") << QString() << QList<qint64>{};
    QTest::newRow("four parts") << QStringLiteral("1.0.0.1") << QList<qint64>{};
    QTest::newRow("double dot") << QStringLiteral("1..2") << QList<qint64>{};
    QTest::newRow("trailing dot") << QStringLiteral("1.0.") << QList<qint64>{};
    QTest::newRow("leading dot") << QStringLiteral(".1") << QList<qint64>{};
    QTest::newRow("letter") << QStringLiteral("1.a") << QList<qint64>{};
    QTest::newRow("negative") << QStringLiteral("1.-1") << QList<qint64>{};
    QTest::newRow("space in a piece") << QStringLiteral("1. 2") << QList<qint64>{};
    QTest::newRow("outer space") << QStringLiteral(" 1.2") << QList<qint64>{};
}

void TestVersionNumber::parse()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, parts);
    QCOMPARE(VersionNumber::parse(text).value_or(QList<qint64>{}), parts);
}

void TestVersionNumber::validate_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("Use one to three numbers separated by dots, like 1.0.1 or 1.1.");
    QTest::newRow("equal once completed") << QStringLiteral("1.2.0") << QStringLiteral("1.2") << QStringLiteral("It must be higher than 1.2.");
    QTest::newRow("patch above") << QStringLiteral("1.2.1") << QStringLiteral("1.2") << QString();
    QTest::newRow("numeric, not text, order") << QStringLiteral("1.10") << QStringLiteral("1.2") << QString();
    QTest::newRow("lower") << QStringLiteral("1.1.9") << QStringLiteral("1.2") << QStringLiteral("It must be higher than 1.2.");
    QTest::newRow("unreadable proposal") << QStringLiteral("1.x") << QStringLiteral("1.2") << unreadable;
    QTest::newRow("empty live") << QStringLiteral("0.0.1") << QString() << QString();
    QTest::newRow("zero over empty live") << QStringLiteral("0") << QString() << QStringLiteral("It must be higher than .");
    QTest::newRow("unreadable live") << QStringLiteral("0.1") << QStringLiteral("v1") << QString();
    QTest::newRow("proposal trimmed") << QStringLiteral("  2.0\t") << QStringLiteral("1.2") << QString();
    QTest::newRow("proposal line break not trimmed") << QStringLiteral("2.0\n") << QStringLiteral("1.2") << unreadable;
    QTest::newRow("live not trimmed") << QStringLiteral("0.5") << QStringLiteral(" 1.2") << QString();
}

void TestVersionNumber::validate()
{
    QFETCH(QString, proposed);
    QFETCH(QString, live);
    QFETCH(QString, message);
    QCOMPARE(VersionNumber::validate(proposed, live).value_or(QString()), message);
}

void TestVersionNumber::bump_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("minor");
    QTest::addColumn<QString>("major");
    QTest::newRow("1.2.3") << QStringLiteral("1.2.3") << QStringLiteral("1.2.4") << QStringLiteral("1.3") << QStringLiteral("2.0");
    QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("2.0.1") << QStringLiteral("2.1") << QStringLiteral("3.0");
    QTest::newRow("unreadable") << QStringLiteral("beta") << QStringLiteral("1.0.1") << QStringLiteral("1.1") << QStringLiteral("2.0");
}

void TestVersionNumber::bump()
{
    QFETCH(QString, current);
    QFETCH(QString, patch);
    QFETCH(QString, minor);
    QFETCH(QString, major);
    using K = VersionNumber::Kind;
    QCOMPARE(VersionNumber::bump(current, K::patch), (VersionNumber::Bump{patch, std::nullopt}));
    QCOMPARE(VersionNumber::bump(current, K::minor), (VersionNumber::Bump{minor, std::nullopt}));
    QCOMPARE(VersionNumber::bump(current, K::major), (VersionNumber::Bump{major, std::nullopt}));
}

void TestVersionNumber::kinds()
{
    using K = VersionNumber::Kind;
    QCOMPARE(allCases<K>(), (QList<K>{K::patch, K::minor, K::major}));
    QCOMPARE(VersionNumber::title(K::minor), QStringLiteral("Minor"));
    QCOMPARE(fromRaw<K>(u"major"), std::optional(K::major));

    // A component at the largest 64-bit value cannot grow: refused, never wrapped.
    const QString max = QString::number(std::numeric_limits<qint64>::max());
    const auto refused = VersionNumber::bump(QStringLiteral("1.2.") + max, K::patch);
    QVERIFY(refused.version.isEmpty());
    QCOMPARE(refused.refusal, QStringLiteral("Use one to three numbers separated by dots, like 1.0.1 or 1.1."));
    QVERIFY(VersionNumber::bump(max, K::major).refusal.has_value());
    QCOMPARE(VersionNumber::bump(max, K::minor).version, max + QStringLiteral(".1"));
}

QTEST_GUILESS_MAIN(TestVersionNumber)
#include "tst_versionnumber.moc"
