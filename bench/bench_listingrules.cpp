#include "listing/FieldCatalog.h"
#include "listing/ListingRules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// All eleven field checks of one locale: a full listing with a 4,000-character
// description and a 100-byte keyword field.
class BenchListingRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checkAllFields();
    void checkDescription();

private:
    ListingContext m_context;
};

void BenchListingRules::initTestCase()
{
    QString description;
    const QString sentence = u"Plan every habit in seconds, see streaks grow and keep going with gentle reminders. "_s;
    while (description.size() < 4000)
        description += sentence;
    description.truncate(4000);

    QString keywords = u"streak,routine,goals,daily,planner,reminder,focus,journal,mood,sleep,water,steps,fitness"_s;
    while (keywords.toUtf8().size() < 100)
        keywords += u'x';

    m_context.values = {
        {ListingFieldKey::name, u"Habit Garden"_s},
        {ListingFieldKey::subtitle, u"Daily routines that stick"_s},
        {ListingFieldKey::keywords, keywords},
        {ListingFieldKey::category, u"Health & Fitness · Productivity"_s},
        {ListingFieldKey::promotionalText, u"New: home-screen widgets and a calmer way to see your week at a glance."_s},
        {ListingFieldKey::description, description},
        {ListingFieldKey::whatsNew, u"Widgets for your home screen, faster sync and a new streak calendar."_s},
        {ListingFieldKey::supportURL, u"https://habitgarden.app/support"_s},
        {ListingFieldKey::privacyPolicyURL, u"https://habitgarden.app/privacy"_s},
        {ListingFieldKey::marketingURL, u"https://habitgarden.app"_s},
        {ListingFieldKey::copyright, u"© 2024 Habit Garden Ltd."_s},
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
