#include "TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QString configured = QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR));

// Whether `dir` holds the shared test data (its API description, which every peer reads).
bool holdsTestData(const QString &dir)
{
    return QFileInfo(dir + QStringLiteral("/asc-openapi")).isDir();
}

// "shared/testdata" in `start` or the nearest folder above it that has one.
QString above(const QString &start)
{
    QDir dir(start);
    do {
        const QString candidate = dir.filePath(QStringLiteral("shared/testdata"));
        if (holdsTestData(candidate))
            return QDir::cleanPath(candidate);
    } while (dir.cdUp());
    return {};
}

QString findRoot()
{
    if (holdsTestData(configured))
        return configured;
    QString found = above(QStringLiteral(VELMO_SOURCE_DIR));
    if (found.isEmpty() && QCoreApplication::instance())
        found = above(QCoreApplication::applicationDirPath());
    return found;
}

} // namespace

namespace TestData {

QString root()
{
    static const QString found = findRoot();
    return found;
}

QString path(const QString &relative)
{
    const QString base = root();
    return QDir(base.isEmpty() ? configured : base).filePath(relative);
}

QByteArray read(const QString &relative)
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = QStringLiteral("cannot read test data %1").arg(file.fileName());
        // Benchmarks read test data too, outside any test.
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(message));
        return {};
    }
    return file.readAll();
}

QString missingSentence()
{
    QString where = QDir::toNativeSeparators(QStringLiteral(VELMO_SOURCE_DIR));
    if (QCoreApplication::instance())
        where += QStringLiteral(" or ") + QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return QStringLiteral("The shared test data was not found: not in %1, and no shared/testdata in a folder above %2. "
                          "Put it beside the checkout or configure VELMO_TESTDATA_DIR.")
        .arg(QDir::toNativeSeparators(configured), where);
}

} // namespace TestData
