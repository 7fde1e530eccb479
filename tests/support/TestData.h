#pragma once

#include <QByteArray>
#include <QString>

// The shared test data, read in place (never copied into the repository).
namespace TestData {

// Absolute path of a file or folder below the shared testdata folder.
[[nodiscard]] QString path(const QString &relative);
// The file's bytes; fails the running test when it cannot be read.
[[nodiscard]] QByteArray read(const QString &relative);

} // namespace TestData
