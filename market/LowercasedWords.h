#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The words of a text in lower case: split at every character that is neither a letter nor a
// number, empty pieces dropped.
[[nodiscard]] QStringList lowercasedWords(QStringView text);
