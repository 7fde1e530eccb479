#include "listing/VersionNumber.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestVersionNumber : public QObject {
    Q_OBJECT
private slots:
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
    QTest::newRow("1") << u"1"_s << QList<qint64>{1};
    QTest::newRow("1.0") << u"1.0"_s << QList<qint64>{1, 0};
    QTest::newRow("1.0.1") << u"1.0.1"_s << QList<qint64>{1, 0, 1};
    QTest::newRow("signs") << u"+1.-0"_s << QList<qint64>{1, 0};
    QTest::newRow("largest") << u"9223372036854775807"_s << QList<qint64>{std::numeric_limits<qint64>::max()};
    QTest::newRow("overflow") << u"9223372036854775808"_s << QList<qint64>{};
    QTest::newRow("empty") << QString() << QList<qint64>{};
    QTest::newRow("four parts") << u"1.0.0.1"_s << QList<qint64>{};
    QTest::newRow("double dot") << u"1..2"_s << QList<qint64>{};
    QTest::newRow("trailing dot") << u"1.0."_s << QList<qint64>{};
    QTest::newRow("leading dot") << u".1"_s << QList<qint64>{};
    QTest::newRow("letter") << u"1.a"_s << QList<qint64>{};
    QTest::newRow("negative") << u"1.-1"_s << QList<qint64>{};
    QTest::newRow("space in a piece") << u"1. 2"_s << QList<qint64>{};
    QTest::newRow("outer space") << u" 1.2"_s << QList<qint64>{};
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
    const QString unreadable = u"Use one to three numbers separated by dots, like 1.0.1 or 1.1."_s;
    QTest::newRow("equal once completed") << u"1.2.0"_s << u"1.2"_s << u"It must be higher than 1.2."_s;
    QTest::newRow("patch above") << u"1.2.1"_s << u"1.2"_s << QString();
    QTest::newRow("numeric, not text, order") << u"1.10"_s << u"1.2"_s << QString();
    QTest::newRow("lower") << u"1.1.9"_s << u"1.2"_s << u"It must be higher than 1.2."_s;
    QTest::newRow("unreadable proposal") << u"1.x"_s << u"1.2"_s << unreadable;
    QTest::newRow("empty live") << u"0.0.1"_s << QString() << QString();
    QTest::newRow("zero over empty live") << u"0"_s << QString() << u"It must be higher than ."_s;
    QTest::newRow("unreadable live") << u"0.1"_s << u"v1"_s << QString();
    QTest::newRow("proposal trimmed") << u"  2.0\t"_s << u"1.2"_s << QString();
    QTest::newRow("proposal line break not trimmed") << u"2.0\n"_s << u"1.2"_s << unreadable;
    QTest::newRow("live not trimmed") << u"0.5"_s << u" 1.2"_s << QString();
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
    QTest::newRow("1.2.3") << u"1.2.3"_s << u"1.2.4"_s << u"1.3"_s << u"2.0"_s;
    QTest::newRow("2") << u"2"_s << u"2.0.1"_s << u"2.1"_s << u"3.0"_s;
    QTest::newRow("unreadable") << u"beta"_s << u"1.0.1"_s << u"1.1"_s << u"2.0"_s;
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
    QCOMPARE(VersionNumber::title(K::minor), u"Minor"_s);
    QCOMPARE(fromRaw<K>(u"major"), std::optional(K::major));

    // A component at the largest 64-bit value cannot grow: refused, never wrapped.
    const QString max = QString::number(std::numeric_limits<qint64>::max());
    const auto refused = VersionNumber::bump(u"1.2."_s + max, K::patch);
    QVERIFY(refused.version.isEmpty());
    QCOMPARE(refused.refusal, u"Use one to three numbers separated by dots, like 1.0.1 or 1.1."_s);
    QVERIFY(VersionNumber::bump(max, K::major).refusal.has_value());
    QCOMPARE(VersionNumber::bump(max, K::minor).version, max + u".1"_s);
}

QTEST_GUILESS_MAIN(TestVersionNumber)
#include "tst_versionnumber.moc"
