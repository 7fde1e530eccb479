#include "ChangeRecord.h"
#include "Clock.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QDateTime at(qint64 secondsSince2001)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addSecs(secondsSince2001);
}

StagedWrite write(const QString &id, StagedWrite::Kind kind, qint64 savedAt = 0)
{
    return StagedWrite{id, kind, QStringLiteral("Label"), QStringLiteral("b"), QStringLiteral("a"), {}, {}, {}, at(savedAt)};
}

} // namespace

class TestStagedWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindRawValues()
    {
        for (auto kind : {StagedWrite::Kind::reviewInfo, StagedWrite::Kind::ageRating, StagedWrite::Kind::releaseType,
                          StagedWrite::Kind::availability, StagedWrite::Kind::contentRights,
                          StagedWrite::Kind::exportCompliance})
            QCOMPARE(StagedWrite::kindFromRaw(StagedWrite::rawValue(kind)), kind);
        QCOMPARE(StagedWrite::rawValue(StagedWrite::Kind::exportCompliance), QStringLiteral("exportCompliance"));
        QVERIFY(!StagedWrite::kindFromRaw(QStringLiteral("ReviewInfo")));
        QVERIFY(!StagedWrite::kindFromRaw(QString()));
    }

    void destination_data()
    {
        QTest::addColumn<StagedWrite>("write");
        QTest::addColumn<QString>("expected");
        using K = StagedWrite::Kind;

        QTest::newRow("review info") << write("review-info", K::reviewInfo) << "appStoreReviewDetails (update)";
        auto age = write("age-rating", K::ageRating);
        age.strings.insert("id", "AR1");
        QTest::newRow("age rating") << age << "ageRatingDeclarations/AR1";
        auto release = write("release", K::releaseType);
        release.strings.insert("versionID", "V9");
        QTest::newRow("release") << release << "appStoreVersions/V9 (release type)";
        QTest::newRow("availability without list")
            << write("availability", K::availability) << "appAvailabilities (0 countries)";
        auto three = write("availability", K::availability);
        three.lists.insert("available", {"DEU", "FRA", "USA"});
        QTest::newRow("availability three") << three << "appAvailabilities (3 countries)";
        auto rights = write("content-rights", K::contentRights);
        rights.strings.insert("appID", "");
        QTest::newRow("content rights empty app id") << rights << "apps/ (content rights)";
        auto build = write("export-compliance", K::exportCompliance);
        build.strings.insert("buildID", "B1");
        QTest::newRow("export compliance") << build << "builds/B1 (export compliance)";
    }

    void destination()
    {
        QFETCH(StagedWrite, write);
        QFETCH(QString, expected);
        QCOMPARE(write.destination(), expected);
    }

    void jsonRoundTripWritesEveryKey()
    {
        auto full = write("release", StagedWrite::Kind::releaseType, 1234);
        full.savedAt = full.savedAt.addMSecs(500);
        full.strings.insert("type", "SCHEDULED");
        full.flags.insert("phased", true);
        full.lists.insert("x", {"a", "b"});
        const QJsonObject json = full.toJson();
        QCOMPARE(json.keys().size(), 9);
        QCOMPARE(json.value("kind").toString(), QStringLiteral("releaseType"));
        QCOMPARE(json.value("savedAt").toDouble(), 1234.5);
        const auto read = StagedWrite::fromJson(json);
        QVERIFY(read);
        QCOMPARE(*read, full);

        const auto empty = write("availability", StagedWrite::Kind::availability);
        QVERIFY(empty.toJson().value("flags").isObject());
        QVERIFY(empty.toJson().value("lists").isObject());
    }

    void savedAtZeroIsReferenceDate()
    {
        QJsonObject json = write("x", StagedWrite::Kind::ageRating).toJson();
        json.insert("savedAt", 0);
        QCOMPARE(StagedWrite::fromJson(json)->savedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void strictDecoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined removes the key

        for (const char *key : {"id", "kind", "label", "before", "after", "strings", "flags", "lists", "savedAt"})
            QTest::addRow("missing %s", key) << QString::fromLatin1(key) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("kind outside table") << "kind" << QJsonValue("pricing");
        QTest::newRow("null label") << "label" << QJsonValue(QJsonValue::Null);
        QTest::newRow("flag as text") << "flags" << QJsonValue(QJsonObject{{"phased", "true"}});
        QTest::newRow("list of numbers") << "lists" << QJsonValue(QJsonObject{{"available", QJsonArray{1}}});
        QTest::newRow("date as text") << "savedAt" << QJsonValue("0");
        QTest::newRow("date beyond any calendar") << "savedAt" << QJsonValue(1e300);
    }

    void strictDecoding()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json = write("x", StagedWrite::Kind::ageRating).toJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        QVERIFY(!StagedWrite::fromJson(json));
    }

    void listKeepsUndecodableElements()
    {
        // The second element lacks "lists": it stays hidden but is not lost.
        QJsonObject broken = write("age-rating", StagedWrite::Kind::ageRating).toJson();
        broken.remove("lists");
        const QJsonArray array{write("release", StagedWrite::Kind::releaseType).toJson(), broken,
                               write("availability", StagedWrite::Kind::availability).toJson()};
        auto list = StagedWriteList::decode(QJsonDocument(array).toJson(QJsonDocument::Compact));
        QCOMPARE(list.writes().size(), 2);
        QCOMPARE(list.undecodableCount(), 1);
        QVERIFY(!list.find("age-rating"));

        list.remove("release");
        list.remove("availability");
        const auto stored = list.encode();
        QVERIFY(stored);
        const QJsonArray back = QJsonDocument::fromJson(*stored).array();
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.at(0).toObject(), broken);
    }

    void emptyListIsAbsent()
    {
        auto list = StagedWriteList::decode(std::nullopt);
        QVERIFY(list.writes().isEmpty());
        QVERIFY(!list.encode());
        list.append(write("release", StagedWrite::Kind::releaseType));
        list.remove("release");
        QVERIFY(!list.encode());
        QVERIFY(StagedWriteList::decode(QByteArray("{\"not\":\"an array\"}")).isEmpty());
        QVERIFY(StagedWriteList::decode(QByteArray("[")).isEmpty());
    }

    void storeStagesAndRemoves()
    {
        ManualClock clock(at(100));
        ProjectStore::Opened opened = ProjectStore::openInMemory(clock);
        QVERIFY(opened);
        std::unique_ptr<ProjectStore> store = std::move(opened).value();
        auto *project = store->context()->insert(
            new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "", {}, clock.now()));

        // An element that does not decode stays in place and hides nothing.
        QJsonObject broken = write("age-rating", StagedWrite::Kind::ageRating).toJson();
        broken.remove("lists");
        project->setStagedData(QJsonDocument(QJsonArray{broken}).toJson(QJsonDocument::Compact));

        const qint64 revision = store->revision();
        auto first = write("release", StagedWrite::Kind::releaseType, 100);
        first.before = "As in App Store Connect";
        first.after = "Manual release";
        store->stage(first, project);
        store->stage(write("availability", StagedWrite::Kind::availability, 150), project);
        auto second = write("release", StagedWrite::Kind::releaseType, 200);
        store->stage(second, project);
        QCOMPARE(store->revision(), revision + 3);

        QCOMPARE(stagedWrites(project), (QList<StagedWrite>{write("availability", StagedWrite::Kind::availability, 150), second}));
        QCOMPARE(StagedWrite::find(*project, "release")->savedAt, at(200));
        QVERIFY(!StagedWrite::find(*project, "Release"));
        QCOMPARE(QJsonDocument::fromJson(*project->stagedData()).array().first().toObject(), broken);

        const QList<ChangeRecord *> changes = project->changes();
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.first()->field(), QStringLiteral("releaseType"));
        QCOMPARE(changes.first()->before(), QStringLiteral("As in App Store Connect"));
        QCOMPARE(changes.first()->after(), QStringLiteral("Manual release"));
        QCOMPARE(changes.first()->actor(), QStringLiteral("user"));
        QCOMPARE(changes.first()->note(), std::optional<QString>("Saved on this computer · sent with Preview & apply"));
        QCOMPARE(changes.first()->localeCode(), std::optional<QString>());

        store->removeStagedWrite("release", project);
        store->removeStagedWrite("availability", project);
        QVERIFY(project->stagedData()); // the unreadable element is kept
        project->setStagedData(std::nullopt);
        store->stage(second, project);
        store->removeStagedWrite("release", project);
        QVERIFY(!project->stagedData());
        QCOMPARE(project->changes().size(), 4); // removing records nothing
    }
};

QTEST_GUILESS_MAIN(TestStagedWrites)
#include "tst_stagedwrites.moc"
