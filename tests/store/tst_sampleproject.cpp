/*
 * Checks the ready-made sample project at two levels: the bare record that makeProject builds, and
 * the project as a ProjectStore holds it. The first three tests need no store and cover exact
 * content, distinct ids and the conditions under which isSample recognises a project. The last one
 * opens an in-memory store and follows insertion, the baseline snapshot and the reuse of an
 * existing project. Times come from one manual clock, so no result hangs on the real date.
 */
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "text/Text.h"

#include <QSet>
#include <QTest>
#include <QUrl>

// Qt Test runs every slot on one object, so m_clock is shared. Only the last slot moves it; a new
// slot that advances it changes the time later slots see.
class TestSampleProject : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};

private Q_SLOTS:
    void content()
    {
        const auto sample = SampleProjects::makeProject(m_clock.now());
        QCOMPARE(sample->name(), QStringLiteral("FoodCal"));
        QCOMPARE(sample->version(), QStringLiteral("2.4"));
        QCOMPARE(sample->colorHex(), QStringLiteral("#FF6B4A"));
        QCOMPARE(sample->source(), QStringLiteral("prePublish"));
        QVERIFY(!sample->isFirstVersion());
        QCOMPARE(sample->platform(), QStringLiteral("iOS"));
        QCOMPARE(sample->primaryLocale(), QStringLiteral("en-US"));
        QCOMPARE(sample->copyright(), SampleProjects::copyrightLine);
        QCOMPARE(sample->ascAppID(), std::optional<QString>());
        QCOMPARE(sample->facts(), (QStringList{"Log meals by taking a photo",
                                               "Shows calories, protein, carbs and fat per meal",
                                               "Water tracking, fasting timer and Apple Health sync", "Weekly insights",
                                               "FoodCal Pro is $6.99/month after a 7-day free trial"}));
        QCOMPARE(sample->primaryCategory(), std::optional<QString>("Health & Fitness"));
        QCOMPARE(sample->secondaryCategory(), std::optional<QString>());
        QVERIFY(sample->copyright().startsWith(QStringLiteral("© 2025 ")));

        const QList<LocaleRecord *> locales = sample->locales();
        QCOMPARE(locales.size(), 2);
        QCOMPARE(locales[0]->code(), QStringLiteral("en-US"));
        QVERIFY(locales[0]->isPrimary());
        // The nine keys read below are the whole map, so a field added to the sample needs this
        // count changed too.
        QCOMPARE(locales[0]->values().size(), 9);
        QCOMPARE(locales[0]->values().value("name"), QStringLiteral("Calorie Tracker"));
        QCOMPARE(locales[0]->values().value("subtitle"), QStringLiteral("Track food fast"));
        QCOMPARE(locales[0]->values().value("keywords"),
                 QStringLiteral("calorie,tracker,food,diet,app,best,free,calorie counter,macro,weight,loss,nutrition"));
        QCOMPARE(locales[0]->values().value("promotionalText"), QStringLiteral("Now with dark mode!"));
        // Splitting at the blank line compares paragraph by paragraph, and also fixes the
        // separator as exactly one empty line.
        QCOMPARE(locales[0]->values().value("description").split("\n\n"),
                 (QStringList{"Calorie Tracker helps you track your food, count calories and reach your goals.",
                              "Features: food diary, macros, water tracking, fasting timer, Apple Health sync, weekly "
                              "insights and more.",
                              "FoodCal Pro is $6.99/month after a 7-day free trial. Cancel anytime in Settings."}));
        QCOMPARE(locales[0]->values().value("whatsNew"), QStringLiteral("Bug fixes and improvements."));
        // value() returns an empty string for an absent key as well, so contains() is what shows
        // that the key is present with an empty value.
        QVERIFY(locales[0]->values().contains("marketingURL"));
        QCOMPARE(locales[0]->values().value("marketingURL"), QString());
        QVERIFY(locales[0]->values().value("supportURL").startsWith("https://"));
        QCOMPARE(QUrl(locales[0]->values().value("supportURL")).host(),
                 QUrl(locales[0]->values().value("privacyPolicyURL")).host());
        QVERIFY(!locales[0]->versionLocalizationID() && !locales[0]->infoLocalizationID());
        QCOMPARE(Text::utf8Length(locales[0]->values().value("keywords")), 83);
        // The three paragraphs have 79, 105 and 80 characters; two separators of two newlines each
        // bring the total to 268.
        QCOMPARE(Text::characterCount(locales[0]->values().value("description")), 268);
        QVERIFY(locales[0]->values().value("supportURL").endsWith("/help"));
        QVERIFY(locales[0]->values().value("privacyPolicyURL").endsWith("/privacy"));
        QCOMPARE(locales[1]->code(), QStringLiteral("de-DE"));
        QVERIFY(!locales[1]->isPrimary());
        // Comparing the whole map shows that the German locale holds a name and nothing else.
        QCOMPARE(locales[1]->values(), (QMap<QString, QString>{{"name", "FoodCal: Kalorienzähler"}}));

        const QList<ScreenshotRecord *> shots = sample->screenshots();
        QCOMPARE(shots.size(), 10);
        for (int n = 1; n <= 10; ++n) {
            const ScreenshotRecord *shot = shots[n - 1];
            // Order counts from 0 while file names count from 1: the first shot has order 0 and is
            // foodcal-1.png, the last has order 9 and is foodcal-10.png.
            QCOMPARE(shot->order(), n - 1);
            QCOMPARE(shot->fileName(), std::optional<QString>(QStringLiteral("foodcal-%1.png").arg(n)));
            QCOMPARE(shot->displayType(), QStringLiteral("APP_IPHONE_55"));
            QCOMPARE(shot->width(), 1242);
            QCOMPARE(shot->height(), 2208);
            QCOMPARE(shot->localeCode(), QStringLiteral("en-US"));
            QVERIFY(!shot->ascID() && !shot->setID() && !shot->thumbnailPath() && !shot->originalPath());
            QVERIFY(!shot->remoteURL() && !shot->sha256() && !shot->appleOrder());
            QVERIFY(!shot->hasAlpha() && !shot->removeOnApply());
        }
    }

    void twoSamplesAreDistinct()
    {
        const auto a = SampleProjects::makeProject(m_clock.now());
        const auto b = SampleProjects::makeProject(m_clock.now());
        // Both samples are built at the same clock reading, so their ids have to differ by
        // something other than time.
        QVERIFY(a->id() != b->id());
        QVERIFY(a->screenshots().first()->id() != b->screenshots().first()->id());
        QVERIFY(isSample(*a) && isSample(*b));
    }

    // Breaks one condition at a time and restores it before the next, so each refusal has a single
    // cause. The first name differs from the right one only in the case of one letter.
    void recognising()
    {
        const auto sample = SampleProjects::makeProject(m_clock.now());
        sample->setName(QStringLiteral("Foodcal"));
        QVERIFY(!isSample(*sample));
        sample->setName(QStringLiteral("FoodCal"));
        // This text shares the "© 2025 " start with the real line, so a match on the prefix alone
        // would not pass.
        sample->setCopyright(QStringLiteral("© 2025 Someone"));
        QVERIFY(!isSample(*sample));
        sample->setCopyright(SampleProjects::copyrightLine);
        sample->setAscAppID(QStringLiteral("123"));
        QVERIFY(!isSample(*sample));
    }

    void emptyStoreGetsOneSample()
    {
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        std::unique_ptr<ProjectStore> store = std::move(opened).value();
        // Read before the insert, because the expected rise of 2 is relative to whatever revision
        // a new store starts with.
        const qint64 revision = store->revision();
        ProjectRecord *sample = SampleProjects::firstProjectOrSample(*store);
        QCOMPARE(store->revision(), revision + 2);
        QCOMPARE(store->projects(), QList<ProjectRecord *>{sample});
        QCOMPARE(sample->snapshots().size(), 1);
        QCOMPARE(sample->snapshots().first()->kind(), QStringLiteral("baseline"));
        QCOMPARE(sample->snapshots().first()->label(), QStringLiteral("Sample listing"));
        QCOMPARE(listing(sample->snapshots().first())->locales.value("de-DE").value("name"),
                 QStringLiteral("FoodCal: Kalorienzähler"));
        // The baseline snapshot has to agree with the listing as inserted; any difference would
        // show up here as a pending change.
        QVERIFY(pendingChanges(sample).isEmpty());
        // A field the locale lacks reads as empty and does not fall back to the primary locale's
        // "Track food fast".
        QCOMPARE(store->value(sample, ListingFieldKey::subtitle, "de-DE"), QString());

        // With a project present, the same pointer comes back and nothing is added.
        QCOMPARE(SampleProjects::firstProjectOrSample(*store), sample);
        m_clock.advance(1);
        // Unlike firstProjectOrSample, insert adds a project even though the store already has
        // one. The list below expects the earlier project first.
        ProjectRecord *second = SampleProjects::insert(*store);
        QVERIFY(second != sample);
        QCOMPARE(store->projects(), (QList<ProjectRecord *>{sample, second}));
        QCOMPARE(second->snapshots().size(), 1);
    }
};

// The tests need no GUI, so a core application is enough. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSampleProject)
#include "tst_sampleproject.moc"
