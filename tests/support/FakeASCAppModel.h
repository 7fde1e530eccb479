#pragma once

#include "LoopbackServer.h"

class FakeAppStoreConnect;

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

// An in-memory App Store Connect app model that answers the JSON:API reads of an import
// (GET /v1/…) the way App Store Connect does: sparse fieldsets, includes with per-relationship
// limits, filters on an attribute, an id or a relationship, paging through next links with the
// peer's opaque cursors, 404 error documents for unknown ids, and `{"data": null}` for an empty
// to-one relationship. The peer in front refuses whatever the API description does not allow.
// Resources keep the attributes the public API has, every one of them (null when not given), as
// App Store Connect sends them; relationships are to-one or to-many as the description says.
class FakeASCAppModel : public QObject
{
    Q_OBJECT
public:
    struct Key {
        QString type;
        QString id;
        bool operator==(const Key &) const = default;
    };

    explicit FakeASCAppModel(QObject *parent = nullptr);

    // Serves every GET below "/v1/" and "/v2/" behind the peer's token and request checks.
    void install(FakeAppStoreConnect &peer);

    // The generic graph.
    void put(const QString &type, const QString &id, const QJsonObject &attributes);
    void relate(const Key &from, const QString &relationship, const Key &to);     // appends, to-many
    void relateOne(const Key &from, const QString &relationship, const Key &to);  // replaces, to-one
    [[nodiscard]] bool contains(const Key &key) const;
    [[nodiscard]] QJsonObject attributes(const Key &key) const;

    // Builders in App Store Connect's own shapes; each returns the new resource's key.
    Key addApp(const QString &id, const QJsonObject &attributes);
    Key addVersion(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addVersionLocalization(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key addScreenshotSet(const QString &localizationID, const QString &id, const QString &displayType);
    Key addScreenshot(const QString &setID, const QString &id, const QString &fileName, int width, int height,
                      const QString &deliveryState = QStringLiteral("COMPLETE"));
    Key setBuild(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key setReviewDetail(const QString &versionID, const QString &id, const QJsonObject &attributes);
    Key addAppInfo(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addAppInfoLocalization(const QString &infoID, const QString &id, const QJsonObject &attributes);
    void setCategory(const QString &infoID, const QString &relationship, const QString &categoryID);
    Key setAgeRating(const QString &infoID, const QString &id, const QJsonObject &attributes);
    Key addInAppPurchase(const QString &appID, const QString &id, const QJsonObject &attributes);
    Key addSubscriptionGroup(const QString &appID, const QString &id, const QString &referenceName);
    Key addSubscription(const QString &groupID, const QString &id, const QJsonObject &attributes);
    Key setPriceSchedule(const QString &appID, const QString &id, const QString &territoryID, const QString &currency);
    Key addManualPrice(const QString &scheduleID, const QString &id, const QString &territoryID,
                       const QJsonObject &attributes, const QString &customerPrice);
    Key setAvailability(const QString &appID, const QString &id, const QList<std::pair<QString, bool>> &territories);
    Key addReviewSubmission(const QString &appID, const QString &id, const QJsonObject &attributes);

    // A realistic app: a released version and an editable draft, four locales, several display
    // types, in-app purchases, a subscription group, prices, availability and review facts.
    // Attributes are taken from real App Store Connect documents of the shared test data.
    // Returns the app id.
    QString addRealisticApp();
    // A generated app of locales × display types × screenshots per set; returns the app id.
    QString addGeneratedApp(const QString &appID, int locales, int displayTypes, int screenshotsPerSet);

    // Every answer waits this long.
    void setAnswerDelay(int ms) { m_delayMs = ms; }
    // Pages hold at most this many resources whatever the limit asked (0: no cap).
    void setPageSizeCap(int cap) { m_pageSizeCap = cap; }
    // Asked first for every request; an answer given here replaces the model's.
    void setInterceptor(std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)> interceptor)
    {
        m_interceptor = std::move(interceptor);
    }

    // The most requests whose path ends with the suffix that were in flight at once.
    [[nodiscard]] int maxInFlight(const QString &pathSuffix) const;
    // Paths of the requests in the order they arrived.
    [[nodiscard]] QStringList requestPaths() const;

    [[nodiscard]] ScriptedAnswer answer(const RecordedRequest &request);

    [[nodiscard]] static ScriptedAnswer errorAnswer(int status, const QString &code, const QString &title,
                                                    const QString &detail);

private:
    struct Relationship {
        bool toMany = true;
        QList<Key> items;
    };
    struct Resource {
        QString type;
        QString id;
        QJsonObject attributes;
        QMap<QString, Relationship> relationships;
        QStringList relationshipOrder;
    };
    struct Event {
        QString path;
        int change; // +1 arrived, -1 answered
    };

    [[nodiscard]] static QString keyText(const Key &key) { return key.type + QLatin1Char('/') + key.id; }
    // A new resource related from `owner` (as its only one where the relationship holds one), with
    // its own relationships present and empty.
    Key addRelated(const Key &owner, const QString &relationshipName, const QString &type, const QString &id,
                   const QJsonObject &attributes, std::initializer_list<const char *> ownRelationships = {});
    Resource *find(const Key &key);
    [[nodiscard]] const Resource *find(const Key &key) const;
    Relationship &relationship(const Key &from, const QString &name);
    [[nodiscard]] ScriptedAnswer document(const RecordedRequest &request);
    [[nodiscard]] QJsonObject serialise(const Resource &resource, const RecordedRequest &request,
                                        const QStringList &includes) const;
    [[nodiscard]] QString resourceURL(const Resource &resource) const;

    QHash<QString, Resource> m_resources;
    QHash<QString, QList<Key>> m_byType;
    QString m_base;
    FakeAppStoreConnect *m_peer = nullptr;
    int m_delayMs = 0;
    int m_pageSizeCap = 0;
    std::function<std::optional<ScriptedAnswer>(const RecordedRequest &)> m_interceptor;
    QList<Event> m_events;
};
