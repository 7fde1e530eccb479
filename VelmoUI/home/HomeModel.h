#pragma once

#include "app/FollowWhileShown.h"
#include "app/SavedRevisionCache.h"
#include "components/Confirmation.h"
#include "home/ProjectCards.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class ProjectRecord;
class QTimer;

// The home screen: the header counts, the three ways to start a project, one card per project
// in the store's order, and the removal that waits for confirmation.
class HomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY appChanged)
    // While false (its page hidden) changes are not followed; it catches up once true again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The project store is open; without it the page stands aside for the placeholder.
    Q_PROPERTY(bool available READ available NOTIFY appChanged)
    Q_PROPERTY(QList<ProjectCardValue> cards READ cards NOTIFY cardsChanged)
    // Each card's meta line as of now, in the cards' order: its relative time follows the clock
    // while the page is shown, without the cards being built again.
    Q_PROPERTY(QStringList metaLines READ metaLines NOTIFY metaLinesChanged)
    Q_PROPERTY(bool hasProjects READ hasProjects NOTIFY cardsChanged)
    Q_PROPERTY(int appCount READ appCount NOTIFY cardsChanged)
    Q_PROPERTY(QString appLabel READ appLabel NOTIFY cardsChanged)
    Q_PROPERTY(int inReviewCount READ inReviewCount NOTIFY cardsChanged)
    Q_PROPERTY(int blockingCount READ blockingCount NOTIFY cardsChanged)
    Q_PROPERTY(bool hasConnection READ hasConnection NOTIFY connectionChanged)
    Q_PROPERTY(QString importSubtitle READ importSubtitle NOTIFY connectionChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)
    Q_PROPERTY(Confirmation removeConfirmation READ removeConfirmation NOTIFY removingChanged)

public:
    explicit HomeModel(QObject *parent = nullptr);
    explicit HomeModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);
    [[nodiscard]] bool active() const { return m_shown.active(); }
    void setActive(bool active);

    // "All apps · 15 Dec 2026": day, month and year in British English whatever the locale.
    [[nodiscard]] QString dateLine() const;
    [[nodiscard]] bool available() const;
    [[nodiscard]] QList<ProjectCardValue> cards() const;
    [[nodiscard]] QStringList metaLines() const;
    [[nodiscard]] bool hasProjects() const { return appCount() > 0; }
    [[nodiscard]] int appCount() const;
    [[nodiscard]] QString appLabel() const;
    [[nodiscard]] int inReviewCount() const;
    [[nodiscard]] int blockingCount() const;
    [[nodiscard]] bool hasConnection() const;
    [[nodiscard]] QString importSubtitle() const;
    [[nodiscard]] bool removing() const { return !m_removing.isNull(); }
    [[nodiscard]] Confirmation removeConfirmation() const;

    // The three add cards.
    Q_INVOKABLE void startNewProject();
    Q_INVOKABLE void startCodeImport();
    Q_INVOKABLE void importFromAppStoreConnect();
    Q_INVOKABLE void exploreSample();

    // A card: open shows its audit; remove asks first.
    Q_INVOKABLE void openProject(const QString &id);
    Q_INVOKABLE void refreshProject(const QString &id);
    Q_INVOKABLE void askToRemove(const QString &id);
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();

    // Fetches the store icon of every linked project without one, one fetch at a time, in store
    // order, through the application model unless a fetch is set. The page starts it each time it
    // is shown.
    using IconFetch = std::function<QCoro::Task<>(ProjectRecord *)>;
    void setIconFetch(IconFetch fetch) { m_fetchIcon = std::move(fetch); }
    QCoro::Task<> fetchMissingIcons();
    Q_INVOKABLE void startIconFetch();

Q_SIGNALS:
    void appChanged();
    void activeChanged();
    void cardsChanged();
    void metaLinesChanged();
    void connectionChanged();
    void removingChanged();

private:
    [[nodiscard]] QList<ProjectRecord *> projects() const;
    [[nodiscard]] ProjectRecord *projectWithID(const QString &id) const;
    void watch();
    // The cards as they stand now, worked out once per save or change of the connection.
    [[nodiscard]] const QList<ProjectCardValue> &currentCards() const;
    [[nodiscard]] QList<ProjectCardValue> buildCards() const;
    // After a change: the page hears of it only when a card or a count changed.
    void follow();
    void followClock();
    void scheduleTick();
    void forget() { m_cards.reset(); }

    FollowWhileShown m_shown;
    QTimer *m_tick = nullptr;
    QStringList m_announcedMetaLines;
    // Dropped once a change was heard.
    mutable SavedRevisionCache<QList<ProjectCardValue>> m_cards;
    QList<ProjectCardValue> m_announcedCards;
    int m_announcedInReview = 0;

    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_removing;
    IconFetch m_fetchIcon;
    QList<QMetaObject::Connection> m_watches;
};
