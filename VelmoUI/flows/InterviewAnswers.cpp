/*
 * Keeps no selection state: toggling and the chosen check both split the answer text again by the
 * same rules, so they agree on what a chip matches.
 */
#include "flows/InterviewAnswers.h"

#include "text/Text.h"

QStringList InterviewAnswer::parts(const QString &answer)
{
    QStringList out;
    for (const QString &piece : answer.split(u',', Qt::SkipEmptyParts)) {
        QString part = Text::trimmedWhitespace(piece);
        if (!part.isEmpty())
            out.append(part);
    }
    return out;
}

QString InterviewAnswer::toggled(const QString &chip, const QString &answer)
{
    QStringList list = parts(answer);
    const qsizetype at = list.indexOf(chip);
    if (at >= 0)
        list.removeAt(at);
    else
        list.append(chip);
    // Rejoining also tidies typed text: toggling "B" on " A ,,C" gives "A, C, B".
    return list.join(QStringLiteral(", "));
}

bool InterviewAnswer::isChosen(const QString &chip, const QString &answer)
{
    return parts(answer).contains(chip);
}
