#pragma once

#include "listing/RawValue.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

enum class ColorScheme;

// The user's light, dark or system appearance; kept as its raw value.
enum class ThemePreference { light, dark, system };

[[nodiscard]] QString rawValue(ThemePreference preference);
template<>
[[nodiscard]] std::optional<ThemePreference> fromRaw<ThemePreference>(QStringView raw);
template<>
[[nodiscard]] const QList<ThemePreference> &allCases<ThemePreference>();
// The scheme the window is forced to; none follows the desktop.
[[nodiscard]] std::optional<ColorScheme> colorScheme(ThemePreference preference);

// The guided assistant flow shown as a sheet; identified by its raw value.
enum class AssistantFlow { fill, create, autopilot };

[[nodiscard]] QString rawValue(AssistantFlow flow);
template<>
[[nodiscard]] std::optional<AssistantFlow> fromRaw<AssistantFlow>(QStringView raw);
template<>
[[nodiscard]] const QList<AssistantFlow> &allCases<AssistantFlow>();

// A pending import of an Xcode project folder; each request is a new one, even for the same folder.
struct CodeImport {
    QUuid id;
    QUrl folder;

    friend bool operator==(const CodeImport &a, const CodeImport &b) { return a.id == b.id; }
};

// The open app's one-line card in the app switcher and the top bar.
struct AppSummary {
    Q_GADGET
    QML_VALUE_TYPE(appSummary)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString initial MEMBER initial CONSTANT)
    Q_PROPERTY(QString colorHex MEMBER colorHex CONSTANT)
    Q_PROPERTY(QByteArray iconData READ iconBytes CONSTANT)
    Q_PROPERTY(QString meta MEMBER meta CONSTANT)
    Q_PROPERTY(QString locale MEMBER locale CONSTANT)
    Q_PROPERTY(QString localeName MEMBER localeName CONSTANT)
    Q_PROPERTY(int localeReadiness MEMBER localeReadiness CONSTANT)
    // -1 while the score is not known.
    Q_PROPERTY(int score READ scoreOrNone CONSTANT)

public:
    QString name;
    QString initial;
    QString colorHex;
    std::optional<QByteArray> iconData;
    QString meta;
    QString locale;
    QString localeName;
    int localeReadiness = 0;
    std::optional<int> score;

    friend bool operator==(const AppSummary &, const AppSummary &) = default;

    [[nodiscard]] QByteArray iconBytes() const { return iconData.value_or(QByteArray()); }
    [[nodiscard]] int scoreOrNone() const { return score.value_or(-1); }
};
