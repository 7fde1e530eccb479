/*
 * Keeps the sheet's entries until create() passes them on; cancel() hides the sheet and leaves
 * them as they are. The name is stored as typed and trimmed when read, so canCreate and the
 * created project go by the same text.
 */
#include "home/NewProjectModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"

#include "listing/AppStoreCategory.h"
#include "text/Text.h"

NewProjectModel::NewProjectModel(QObject *parent)
    : QObject(parent)
{
}

void NewProjectModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}

void NewProjectModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void NewProjectModel::setChoices(const QString &platform, const QString &category, const QString &locale)
{
    // The three values change together under one signal, which is sent even when none of them
    // differs.
    m_platform = platform;
    m_category = category;
    m_locale = locale;
    Q_EMIT choicesChanged();
}

QStringList NewProjectModel::platformChoices()
{
    return {QStringLiteral("iOS"), QStringLiteral("macOS"), QStringLiteral("visionOS"), QStringLiteral("tvOS")};
}

QStringList NewProjectModel::categoryChoices()
{
    return AppStoreCategory::all();
}

QStringList NewProjectModel::languageChoices()
{
    return {"en-US", "en-GB", "de-DE", "fr-FR", "es-ES", "es-MX", "ja", "pt-BR", "it", "ko", "zh-Hans"};
}

QStringList NewProjectModel::languageNames()
{
    QStringList names;
    // Built from languageChoices so that a position in one list means the same language in the
    // other.
    for (const QString &code : languageChoices())
        names.append(LocaleNames::displayName(code));
    return names;
}

QString NewProjectModel::trimmedName() const
{
    return Text::trimmed(m_name);
}

void NewProjectModel::create()
{
    // A name of only line breaks counts as blank: it would make a project that shows no name.
    if (!m_app || !canCreate())
        return;
    // A typed "  Notes " is created as "Notes".
    m_app->createProject(trimmedName(), m_platform, m_category, m_locale);
}

void NewProjectModel::cancel()
{
    if (m_app)
        m_app->setShowNewProject(false);
}
