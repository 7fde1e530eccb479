#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The user defaults. The application uses the platform's default location; tests hand in a file.
class Settings
{
public:
    Settings();                                   // the user's own settings
    explicit Settings(const QString &iniFilePath); // a private file, for tests and tools

    [[nodiscard]] QVariant value(const QString &key, const QVariant &fallback = {}) const;
    [[nodiscard]] bool contains(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void sync();

    static inline const QString onboardedKey = QStringLiteral("velmo.onboarded");
    static inline const QString installIDKey = QStringLiteral("velmo.installID");
    static inline const QString themeKey = QStringLiteral("appearance.theme");
    static inline const QString paletteKey = QStringLiteral("appearance.palette");
    static inline const QString lastEventIDKey = QStringLiteral("alerts.lastEventID");
    static inline const QString sidebarFoldedKey = QStringLiteral("sidebar.folded");

private:
    std::unique_ptr<QSettings> m_settings;
};
