#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace TestData {

QString path(const QString &relative)
{
    return QDir(QStringLiteral(VELMO_TESTDATA_DIR)).filePath(relative);
}

QByteArray read(const QString &relative)
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot read test data %1").arg(file.fileName())), __FILE__, __LINE__);
        return {};
    }
    return file.readAll();
}

} // namespace TestData
