/*
 * Holds the state of the next-version sheet: a chosen bump or a typed number, the check of it, and
 * the create action handed in by the opener. Texts and flags are derived from these fields on each
 * read, and the one changed signal tells QML to read them again. chosenVersion() is the centre:
 * the check, the hint, the button title and create() go through it, so they speak of the same
 * number.
 */
#include "preview/NextVersionSheetModel.h"

#include "text/Text.h"

#include <QPointer>

NextVersionSheetModel::NextVersionSheetModel(QString appName, QString current, std::optional<QString> reason,
                                             QString createLabel, std::optional<QString> note, Create onCreate,
                                             QObject *parent)
    : QObject(parent), m_appName(std::move(appName)), m_current(std::move(current)), m_reason(std::move(reason)),
      m_createLabel(std::move(createLabel)), m_note(std::move(note)), m_onCreate(std::move(onCreate))
{
}

QString NextVersionSheetModel::title() const
{
    return QStringLiteral("Next version of ") + m_appName;
}

QString NextVersionSheetModel::subtitle() const
{
    QString text = m_appName + QLatin1Char(' ') + m_current + QStringLiteral(" is live. ");
    if (m_reason)
        text += QStringLiteral("A new version is needed ") + *m_reason + QStringLiteral(". ");
    return text + QStringLiteral("Pick what kind of update this is; Apple only needs the number to go up.");
}

QList<VersionChoice> NextVersionSheetModel::choices() const
{
    QList<VersionChoice> list;
    for (const VersionNumber::Kind kind : allCases<VersionNumber::Kind>()) {
        VersionChoice choice;
        choice.kind = int(kind);
        choice.name = VersionNumber::title(kind);
        choice.move = m_current + QStringLiteral(" → ") + VersionNumber::bump(m_current, kind).version;
        choice.detail = VersionNumber::detail(kind);
        choice.recommended = kind == VersionNumber::Kind::patch;
        // With a custom number in use no bump reads as selected. m_kind is kept meanwhile, so the
        // earlier bump comes back when the custom switch goes off.
        choice.selected = !m_useCustom && m_kind == kind;
        list.append(choice);
    }
    return list;
}

void NextVersionSheetModel::choose(int kind)
{
    const auto &kinds = allCases<VersionNumber::Kind>();
    // QML hands back the int that choices() stored, and it serves as an index here. The
    // enumerators must therefore count up from 0 in the order of allCases.
    if (kind < 0 || kind >= kinds.size())
        return;
    m_kind = kinds.at(kind);
    // Picking a bump leaves the custom mode, but the typed text stays for a later return to it.
    m_useCustom = false;
    Q_EMIT changed();
}

void NextVersionSheetModel::setUseCustom(bool on)
{
    if (m_useCustom == on)
        return;
    m_useCustom = on;
    Q_EMIT changed();
}

void NextVersionSheetModel::setCustom(const QString &text)
{
    if (m_custom == text)
        return;
    m_custom = text;
    Q_EMIT changed();
}

QString NextVersionSheetModel::customPlaceholder() const
{
    return QStringLiteral("e.g. ") + VersionNumber::bump(m_current, VersionNumber::Kind::minor).version;
}

QString NextVersionSheetModel::chosenVersion() const
{
    // Blanks and tabs only: a line break is part of what was typed and the check refuses it.
    return m_useCustom ? Text::trimmedWhitespace(m_custom) : VersionNumber::bump(m_current, m_kind).version;
}

std::optional<QString> NextVersionSheetModel::check() const
{
    return VersionNumber::validate(chosenVersion(), m_current);
}

QString NextVersionSheetModel::hint() const
{
    return QStringLiteral("Your build must use the same number: set Version (MARKETING_VERSION) to ") + chosenVersion()
        + QStringLiteral(" in Xcode before you archive.");
}

QString NextVersionSheetModel::message() const
{
    if (m_error)
        return *m_error;
    // An empty field gets no complaint, so switching to a custom number doesn't greet the user
    // with an error.
    if (m_useCustom && !m_custom.isEmpty())
        return check().value_or(QString());
    return {};
}

QString NextVersionSheetModel::footnote() const
{
    // The opener's note replaces the whole default sentence, number included.
    return m_note.value_or(QStringLiteral("Stays on this computer. Nothing goes to App Store Connect until you push ")
                           + chosenVersion() + QStringLiteral(" yourself."));
}

QString NextVersionSheetModel::createTitle() const
{
    return m_working ? QStringLiteral("Creating…") : m_createLabel + QLatin1Char(' ') + chosenVersion();
}

bool NextVersionSheetModel::canCreate() const
{
    // The working flag blocks a second create while the first one waits; the check covers bumps as
    // well as typed numbers.
    return !m_working && !check();
}

QCoro::Task<> NextVersionSheetModel::create()
{
    if (!canCreate() || !m_onCreate)
        co_return;
    // The sheet can be deleted while this coroutine is suspended, so members are touched after a
    // wait only once this pointer has been tested.
    const QPointer<NextVersionSheetModel> self(this);
    m_working = true;
    Q_EMIT changed();
    // A listener of changed may have deleted the sheet already.
    if (!self)
        co_return;
    // The task gets a name so that it lives in the coroutine's frame for the whole wait.
    auto creating = m_onCreate(chosenVersion());
    const std::optional<QString> error = co_await creating;
    // The opener may have closed the sheet on success.
    if (!self)
        co_return;
    // Assigned on success too, where it is empty and so clears the sentence of an earlier failed
    // try.
    m_error = error;
    m_working = false;
    Q_EMIT changed();
}
