/*
 * Converts the theme preference and the assistant flow to and from the text they are stored as,
 * lists their cases, and maps a preference to a window colour scheme. A new case needs its text in
 * rawValue and a place in allCases.
 */
#include "app/AppValues.h"

#include "Theme.h"

QString rawValue(ThemePreference preference)
{
    switch (preference) {
    case ThemePreference::light:
        return QStringLiteral("light");
    case ThemePreference::dark:
        return QStringLiteral("dark");
    case ThemePreference::system:
        return QStringLiteral("system");
    }
    // Reached only by a value outside the enum, such as a bad cast. Without a default label,
    // compilers can warn about a case left out of the switch.
    return {};
}

template<>
std::optional<ThemePreference> fromRaw<ThemePreference>(QStringView raw)
{
    return caseWithRawValue<ThemePreference>(raw);
}

template<>
const QList<ThemePreference> &allCases<ThemePreference>()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<ThemePreference> all{ThemePreference::light, ThemePreference::dark, ThemePreference::system};
    return all;
}

std::optional<ColorScheme> colorScheme(ThemePreference preference)
{
    switch (preference) {
    case ThemePreference::light:
        return ColorScheme::light;
    case ThemePreference::dark:
        return ColorScheme::dark;
    case ThemePreference::system:
        return std::nullopt;
    }
    return std::nullopt;
}

QString rawValue(AssistantFlow flow)
{
    switch (flow) {
    case AssistantFlow::fill:
        return QStringLiteral("fill");
    case AssistantFlow::create:
        return QStringLiteral("create");
    case AssistantFlow::autopilot:
        return QStringLiteral("autopilot");
    }
    return {};
}

template<>
std::optional<AssistantFlow> fromRaw<AssistantFlow>(QStringView raw)
{
    return caseWithRawValue<AssistantFlow>(raw);
}

template<>
const QList<AssistantFlow> &allCases<AssistantFlow>()
{
    static const QList<AssistantFlow> all{AssistantFlow::fill, AssistantFlow::create, AssistantFlow::autopilot};
    return all;
}
