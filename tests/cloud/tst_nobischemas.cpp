#include <QTest>
class TestNobiSchemas : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestNobiSchemas)
#include "tst_nobischemas.moc"
