#include "StateWording.h"

#include <QTest>

class TestStateWording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateTitle_data();
    void stateTitle();
};

void TestStateWording::stateTitle_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("words");

    QTest::newRow("prepare") << "PREPARE_FOR_SUBMISSION" << "Prepare For Submission";
    QTest::newRow("ready") << "READY_FOR_DISTRIBUTION" << "Ready For Distribution";
    QTest::newRow("in review") << "IN_REVIEW" << "In Review";
    QTest::newRow("one word") << "ACCEPTED" << "Accepted";
    QTest::newRow("one letter") << "A" << "A";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("underscore") << "_" << "";
    QTest::newRow("underscores") << "___" << "";
    QTest::newRow("stray underscores") << "__IN__REVIEW_" << "In Review";
    QTest::newRow("lower-case start kept") << "ready_for_sale" << "ready for sale";
    QTest::newRow("digits") << "APP_IPHONE_65" << "App Iphone 65";
    // "É" written as E + combining acute: the whole first character stays, the rest lowers.
    QTest::newRow("combining mark") << QString::fromUtf8("E\xCC\x81TAT_PRE\xCC\x82T")
                                    << QString::fromUtf8("E\xCC\x81tat Pre\xCC\x82t");
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\x89TAT_\xC3\x96" "FFEN") << QString::fromUtf8("\xC3\x89tat \xC3\x96" "ffen");
}

void TestStateWording::stateTitle()
{
    QFETCH(QString, constant);
    QFETCH(QString, words);
    QCOMPARE(StateWording::stateTitle(constant), words);
}

QTEST_GUILESS_MAIN(TestStateWording)
#include "tst_statewording.moc"
