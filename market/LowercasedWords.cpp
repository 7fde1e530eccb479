#include "LowercasedWords.h"

#include "text/Text.h"

QStringList lowercasedWords(QStringView text)
{
    // Characters, not code points: an accent written as a combining mark stays in its word.
    return Text::alphanumericWords(Text::lowered(text));
}
