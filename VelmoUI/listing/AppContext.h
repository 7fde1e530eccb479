#pragma once

#include "NobiAppContext.h"

#include <QString>
#include <QStringList>

class ProjectRecord;
class ProjectStore;
struct StoreApp;

// The short description of the app that every assistant task carries, built from the open
// listing in one locale, and its richer variant for the field-help tasks.
namespace AppContext {

[[nodiscard]] NobiAppContext build(ProjectStore &store, ProjectRecord *project, const QString &localeCode);
// `build` plus, in the primary locale, the researched terms the listing already uses with their
// demand, highest first, after the keywords.
[[nodiscard]] NobiAppContext fieldHelp(ProjectStore &store, ProjectRecord *project, const QString &localeCode);

// "Name by Seller (Genre): first telling line of the description", at most 200 characters.
[[nodiscard]] QString similarLine(const StoreApp &app);
// One line per locale in English, the primary first: "German (Germany) de-DE".
[[nodiscard]] QStringList languageLines(ProjectRecord &project);

} // namespace AppContext
