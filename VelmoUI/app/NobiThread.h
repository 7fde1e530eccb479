#pragma once

#include "AskNobi.h"
#include "audit/Finding.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class Scorecard;

// The one open assistant conversation of the main window: what it is about, its messages, the
// composer's draft and the options applied from it.
struct NobiThread {
    struct Subject {
        enum class Kind { finding, category, note, general };

        Kind kind = Kind::general;
        QString text; // the finding id or the note title
        ScoreCategory category = ScoreCategory::discoverability;

        [[nodiscard]] static Subject finding(const QString &id) { return {Kind::finding, id, {}}; }
        [[nodiscard]] static Subject forCategory(ScoreCategory category) { return {Kind::category, {}, category}; }
        [[nodiscard]] static Subject note(const QString &title) { return {Kind::note, title, {}}; }
        [[nodiscard]] static Subject general() { return {}; }

        // Texts compare by canonical equivalence.
        bool operator==(const Subject &other) const;
    };

    struct Message {
        enum class Role { nobi, user };

        QUuid id = QUuid::createUuid();
        Role role = Role::nobi;
        QString text;
        QStringList evidence;
        std::optional<Confidence> confidence;
        std::optional<qint64> delta;
        QList<NobiOption> options;
        // A question that got no answer: why. It stays in its place and can be sent again.
        std::optional<QString> error;

        bool operator==(const Message &other) const;
    };

    Subject subject;
    QString title;
    QList<Message> messages;
    QString draft;
    bool sending = false;
    std::optional<QString> error;
    QSet<QString> applied;
    std::optional<AskNobiInput::Finding> payload;

    // Texts compare by canonical equivalence; `applied` as a set.
    bool operator==(const NobiThread &other) const;

    [[nodiscard]] static NobiThread forFinding(const Finding &finding);
    [[nodiscard]] static NobiThread forCategory(ScoreCategory category, const Scorecard &card);
    [[nodiscard]] static NobiThread general(const QString &appName, const Scorecard &card);

    // The last 12 messages as sent with a question, each with the options it offered in its text.
    [[nodiscard]] QList<AskNobiInput::Message> wireMessages() const;
};
