#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The short summary of the app that most assistant tasks carry under "context". Every field is
// bounded by the clipping constructor, so a large project never inflates a request; the value is
// only ever encoded.
class NobiAppContext
{
public:
    NobiAppContext() = default;
    NobiAppContext(const QString &appName, const QString &category, const QString &locale, const QStringList &facts,
                   const QStringList &keywords, const QString &subtitle, const QString &platform, const QString &about,
                   const QStringList &pricing, const QStringList &similar, const QStringList &languages);

    // The same context with other facts or keywords (an absent argument keeps the current ones),
    // clipped by the same rules.
    [[nodiscard]] NobiAppContext replacing(const std::optional<QStringList> &facts,
                                           const std::optional<QStringList> &keywords) const;

    [[nodiscard]] const QString &appName() const { return m_appName; }
    [[nodiscard]] const QString &category() const { return m_category; }
    [[nodiscard]] const QString &locale() const { return m_locale; }
    [[nodiscard]] const QStringList &facts() const { return m_facts; }
    [[nodiscard]] const QStringList &keywords() const { return m_keywords; }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }
    [[nodiscard]] const QString &platform() const { return m_platform; }
    [[nodiscard]] const QString &about() const { return m_about; }
    [[nodiscard]] const QStringList &pricing() const { return m_pricing; }
    [[nodiscard]] const QStringList &similar() const { return m_similar; }
    [[nodiscard]] const QStringList &languages() const { return m_languages; }

    // All eleven keys, always; empty lists stay as empty arrays.
    [[nodiscard]] QJsonObject toJson() const;

    // Trimmed, then at most `limit` characters, cut back to the last sentence end when that lies
    // past half the limit.
    [[nodiscard]] static QString clipAtSentenceEnd(const QString &text, qsizetype limit);

private:
    QString m_appName;
    QString m_category;
    QString m_locale;
    QStringList m_facts;
    QStringList m_keywords;
    QString m_subtitle;
    QString m_platform;
    QString m_about;
    QStringList m_pricing;
    QStringList m_similar;
    QStringList m_languages;
};
