#pragma once

#include <QByteArray>
#include <QString>

// The shared test data, read in place (never copied into the repository). It lies in
// "shared/testdata" beside the checkout, or beside a folder above it (a clone in a folder of
// clones): the configured folder when it exists, else the first such folder found walking up
// from the checkout and then from the running program's folder.
namespace TestData {

// The folder, found once; empty when there is none.
[[nodiscard]] QString root();
// Absolute path of a file or folder below the shared testdata folder.
[[nodiscard]] QString path(const QString &relative);
// The file's bytes; fails the running test when it cannot be read.
[[nodiscard]] QByteArray read(const QString &relative);
// Why there is no test data, for a program that cannot do without it.
[[nodiscard]] QString missingSentence();

} // namespace TestData
