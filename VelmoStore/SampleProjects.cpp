#include "SampleProjects.h"

#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"

const QString SampleProjects::copyrightLine = QStringLiteral("© 2025 FoodCal Labs");

std::unique_ptr<ProjectRecord> SampleProjects::makeProject(const QDateTime &now)
{
    auto project = std::make_unique<ProjectRecord>(
        QStringLiteral("FoodCal"), QStringLiteral("iOS"), QStringLiteral("2.4"), QStringLiteral("#FF6B4A"),
        QStringLiteral("en-US"), QStringLiteral("prePublish"), false, copyrightLine,
        QStringList{QStringLiteral("Log meals by taking a photo"),
                    QStringLiteral("Shows calories, protein, carbs and fat per meal"),
                    QStringLiteral("Water tracking, fasting timer and Apple Health sync"), QStringLiteral("Weekly insights"),
                    QStringLiteral("FoodCal Pro is $6.99/month after a 7-day free trial")},
        now);
    project->setPrimaryCategory(QStringLiteral("Health & Fitness"));

    const QMap<QString, QString> english{
        {QStringLiteral("name"), QStringLiteral("Calorie Tracker")},
        {QStringLiteral("subtitle"), QStringLiteral("Track food fast")},
        {QStringLiteral("keywords"),
         QStringLiteral("calorie,tracker,food,diet,app,best,free,calorie counter,macro,weight,loss,nutrition")},
        {QStringLiteral("promotionalText"), QStringLiteral("Now with dark mode!")},
        {QStringLiteral("description"),
         QStringLiteral("Calorie Tracker helps you track your food, count calories and reach your goals.\n\n"
                        "Features: food diary, macros, water tracking, fasting timer, Apple Health sync, weekly "
                        "insights and more.\n\n"
                        "FoodCal Pro is $6.99/month after a 7-day free trial. Cancel anytime in Settings.")},
        {QStringLiteral("whatsNew"), QStringLiteral("Bug fixes and improvements.")},
        {QStringLiteral("supportURL"), QStringLiteral("https://foodcal.app/help")},
        {QStringLiteral("privacyPolicyURL"), QStringLiteral("https://foodcal.app/privacy")},
        {QStringLiteral("marketingURL"), QString()},
    };
    project->appendLocale(new LocaleRecord(QStringLiteral("en-US"), true, english));
    project->appendLocale(new LocaleRecord(QStringLiteral("de-DE"), false,
                                           {{QStringLiteral("name"), QStringLiteral("FoodCal: Kalorienzähler")}}));

    for (int n = 1; n <= 10; ++n) {
        project->appendScreenshot(new ScreenshotRecord(std::nullopt, QStringLiteral("en-US"),
                                                       QStringLiteral("APP_IPHONE_55"), n - 1, 1242, 2208,
                                                       QStringLiteral("foodcal-%1.png").arg(n), std::nullopt));
    }
    return project;
}

ProjectRecord *SampleProjects::insert(ProjectStore &store)
{
    std::unique_ptr<ProjectRecord> sample = makeProject(store.clock().now());
    ProjectRecord *stored = store.context()->insert(sample.get());
    if (stored == sample.get())
        sample.release(); // now owned by the context
    store.snapshot(stored, QStringLiteral("Sample listing"), QStringLiteral("baseline"));
    store.save();
    return stored;
}

ProjectRecord *SampleProjects::firstProjectOrSample(ProjectStore &store)
{
    const QList<ProjectRecord *> all = store.projects();
    if (!all.isEmpty())
        return all.first();
    return insert(store);
}

bool isSample(const ProjectRecord &project)
{
    return project.name() == QLatin1String("FoodCal") && project.copyright() == SampleProjects::copyrightLine
        && !project.ascAppID();
}
