#include "LowercasedWords.h"

#include "text/Text.h"

#include <QChar>

QStringList lowercasedWords(QStringView text)
{
    const QString lowered = Text::lowered(text);
    QStringList words;
    QString current;
    for (char32_t c : lowered.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isNumber(c)) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}
