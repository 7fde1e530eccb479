#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The answer of an interview question as the comma-separated list its chips toggle: its parts
// are what lies between commas, less blanks (spaces and tabs, not line breaks) at both ends, empty
// parts dropped. A chip is chosen when a part equals its text exactly.
namespace InterviewAnswer {

[[nodiscard]] QStringList parts(const QString &answer);
// The chip added as a last part, or its first equal part removed; the parts joined with ", ".
[[nodiscard]] QString toggled(const QString &chip, const QString &answer);
[[nodiscard]] bool isChosen(const QString &chip, const QString &answer);

} // namespace InterviewAnswer

// The same for the interview question view, as the QML singleton `InterviewAnswers`.
class InterviewAnswers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] static QString toggled(const QString &chip, const QString &answer)
    {
        return InterviewAnswer::toggled(chip, answer);
    }
    Q_INVOKABLE [[nodiscard]] static bool isChosen(const QString &chip, const QString &answer)
    {
        return InterviewAnswer::isChosen(chip, answer);
    }
};
