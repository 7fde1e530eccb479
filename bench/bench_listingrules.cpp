#include "listing/FieldCatalog.h"
#include "listing/ListingRules.h"

#include <QtTest>

// All eleven field checks of one locale: a full listing with a 4,000-character
// description and a 100-byte keyword field.
class BenchListingRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void checkAllFields();
    void checkDescription();

private:
    ListingContext m_context;
};

void BenchListingRules::initTestCase()
{
    QString description;
    const QString sentence = QStringLiteral("Plan every habit in seconds, see streaks grow and keep going with gentle reminders. ");
    while (description.size() < 4000)
        description += sentence;
    description.truncate(4000);

    QString keywords = QStringLiteral("streak,routine,goals,daily,planner,reminder,focus,journal,mood,sleep,water,steps,fitness");
    while (keywords.toUtf8().size() < 100)
        keywords += u'x';

    m_context.values = {
        {ListingFieldKey::name, QStringLiteral("Habit Garden")},
        {ListingFieldKey::subtitle, QStringLiteral("Daily routines that stick")},
        {ListingFieldKey::keywords, keywords},
        {ListingFieldKey::category, QStringLiteral("Health & Fitness · Productivity")},
        {ListingFieldKey::promotionalText, QStringLiteral("New: home-screen widgets and a calmer way to see your week at a glance.")},
        {ListingFieldKey::description, description},
        {ListingFieldKey::whatsNew, QStringLiteral("Widgets for your home screen, faster sync and a new streak calendar.")},
        {ListingFieldKey::supportURL, QStringLiteral("https://habitgarden.app/support")},
        {ListingFieldKey::privacyPolicyURL, QStringLiteral("https://habitgarden.app/privacy")},
        {ListingFieldKey::marketingURL, QStringLiteral("https://habitgarden.app")},
        {ListingFieldKey::copyright, QStringLiteral("© 2024 Habit Garden Ltd.")},
    };
    m_context.now = QDateTime(QDate(2025, 6, 15), QTime(12, 0));
    QCOMPARE(FieldCatalog::spec(ListingFieldKey::keywords).length(keywords), 100);
    QCOMPARE(FieldCatalog::spec(ListingFieldKey::description).length(description), 4000);
}

void BenchListingRules::checkAllFields()
{
    qsizetype notes = 0;
    QBENCHMARK {
        for (const FieldSpec &spec : FieldCatalog::all())
            notes += ListingRules::check(spec.key, m_context).notes.size();
    }
    QVERIFY(notes >= 0);
}

void BenchListingRules::checkDescription()
{
    qsizetype notes = 0;
    QBENCHMARK {
        notes += ListingRules::check(ListingFieldKey::description, m_context).notes.size();
    }
    QVERIFY(notes >= 0);
}

QTEST_GUILESS_MAIN(BenchListingRules)
#include "bench_listingrules.moc"
