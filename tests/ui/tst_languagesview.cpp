/*
 * Drives the languages screen in a real QQuickView and checks it against golden images, the items
 * found on the page by name and the project store behind it. Before each test or data row, init()
 * builds a new ScreenRig and fills a project with three locales. A test then opens the page
 * through show(), clicks and types with ScreenRig's helpers, and reads the outcome from the items
 * or the store. Changes that reach the page a little later are awaited with QTRY_VERIFY or
 * ScreenRig::settle. cleanup() drops the rig again.
 */
#include "app/AppModel.h"
#include "languages/LanguagesModel.h"

#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <unicode/locid.h>

#include <algorithm>

using Key = ListingFieldKey;

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/languages");
}

const QSize full{1100, 900};
const QSize compact{640, 1500};

} // namespace

class TestLanguagesView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Not owned here: makeFixture() takes it from the new app for each run, and it must not be
    // used once cleanup() has dropped the rig.
    ProjectRecord *m_project = nullptr;

    // A linked project: en-US complete, de-DE an assistant draft adapted before the primary
    // subtitle changed, fr-FR added here with a name only.
    void makeFixture()
    {
        AppModel &app = m_rig->makeApp(Screen::languages);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        m_project = app.project();
        m_project->setAscAppID(QStringLiteral("1234"));
        ProjectStore &store = m_rig->store();
        const QMap<Key, QString> english{
            {Key::name, "Tally: Habit Counter"},
            {Key::subtitle, "Count anything that matters"},
            {Key::keywords, "counter,habit,tracker,streak,daily,tap"},
            {Key::description, "Tally counts the things you do every day, with one tap, and shows your streaks. "
                               "Widgets, reminders and a history of every count keep you going."},
            {Key::promotionalText, "New: home screen widgets."},
            {Key::supportURL, "https://tally.example/help"},
            {Key::privacyPolicyURL, "https://tally.example/privacy"},
        };
        // A copy with the same keys, so the loop below finds a German value for each English one.
        // Only the name is replaced, and english itself stays as it was.
        QMap<Key, QString> german = english;
        german[Key::name] = "Tally: Zähler";
        // de-DE joins the project before the loop below writes its fields by that code.
        m_project->appendLocale(new LocaleRecord(QStringLiteral("de-DE"), false, {}));
        for (auto it = english.begin(); it != english.end(); ++it) {
            store.edit(it.value(), it.key(), m_project, "en-US", "import");
            store.edit(german.value(it.key()), it.key(), m_project, "de-DE", "nobi");
        }
        LocaleRecord *de = store.locale(m_project, "de-DE");
        // de-DE gets a version localization ID and fr-FR, added below, gets none. The tests look
        // for a remove button on fr-FR and for none on de-DE.
        de->setVersionLocalizationID(QStringLiteral("loc-de"));
        de->setGenerationMode(QStringLiteral("adapt"));
        de->setNeedsReview(true);
        // Has to come after the German fields are filled and before the English subtitle is edited
        // at the end: that later edit is what puts the primary text ahead of the base recorded
        // here.
        m_project->recordGenerationBase(de);
        m_project->appendLocale(new LocaleRecord(QStringLiteral("fr-FR"), false, {{"name", "Tally : compteur"}}));
        store.save();
        // English moves on from "Count anything that matters" only now, and screen() then expects
        // the update button on de-DE.
        store.edit("Count every habit", Key::subtitle, m_project, "en-US", "user");
    }

    // The caller owns the view. Held in a local, it is destroyed when the test function returns,
    // also after a failed check, and so before cleanup() takes away the rig it shows.
    std::unique_ptr<QQuickView> show(QSize size, ScreenRig::Scheme scheme)
    {
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("languages/LanguagesScreen.qml")), size, scheme);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // ICU's default locale is process-wide and otherwise comes from the machine, so fixing it
        // keeps ICU calls that name no locale from varying between machines. setDefault reports
        // trouble only through status, which has to start out as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
    }

    void init()
    {
        // The rig comes first because makeFixture() builds the app and fills the store through it.
        m_rig = std::make_unique<ScreenRig>();
        makeFixture();
    }
    void cleanup() { m_rig.reset(); }

    void screen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        // Each row pairs a size with a scheme and has its own golden image, so a change to the
        // layout usually touches all four.
        QTest::newRow("light full") << full << false << "languages-light-full.png";
        QTest::newRow("dark full") << full << true << "languages-dark-full.png";
        QTest::newRow("light compact") << compact << false << "languages-light-compact.png";
        QTest::newRow("dark compact") << compact << true << "languages-dark-compact.png";
    }

    void screen()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        auto view = show(size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // These two checks pin the state of the German card by item name, so a wrong button is
        // reported as such and not just as a differing picture.
        QVERIFY(ScreenRig::find(*view, QStringLiteral("update_de-DE")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("remove_de-DE")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // Remove asks first, naming the locale; adding puts a card in its place.
    void removeAsksFirstThenAdd()
    {
        auto view = show(full, ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("remove_fr-FR")));
        QQuickItem *title = ScreenRig::find(*view, QStringLiteral("confirmTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Remove “fr-FR”?"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "languages-remove.png");
        QVERIFY(ScreenRig::click(*view, QStringLiteral("confirmButton")));
        // The store has to have changed by the time the click returns, while the card may take
        // some turns of the event loop to go, hence the retry below.
        QVERIFY(!m_rig->store().locale(m_project, "fr-FR"));
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("card_fr-FR")));

        // The picker never stands on a code the project has: "Add" adds the one it shows.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("addLocale")));
        // fr-FR is free again after the removal, yet the picker stands on el here: one click adds
        // el and leaves fr-FR out.
        QVERIFY(!m_rig->store().locale(m_project, "fr-FR"));
        QVERIFY(m_rig->store().locale(m_project, "el"));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("card_el")));

        // The picker's list, once opened, goes with the page without reading the gone picker.
        QQuickItem *picker = ScreenRig::find(*view, QStringLiteral("addPicker"));
        QVERIFY(picker);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("addPicker")));
        // The popup is reached through the picker's property, since its opened and visible states
        // tell when the list has finished opening and closing. The pointer is of no use after
        // view.reset().
        auto *popup = picker->property("popup").value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        view.reset();
        // Runs the event loop for a moment, so that work still queued when the page was destroyed
        // happens within this test.
        QTest::qWait(20);
    }

    // A long list builds its first rows with the page and the rest over the frames after; once
    // built, every card shows, row by row in the list's order, with the add row below the last.
    void longListShowsEveryCardOnceBuilt()
    {
        // Starts with the two locales the fixture has already added, so the loop appends neither
        // again. en-US is skipped as well and put in front after the sort.
        QStringList codes{QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
        for (const QString &code : LanguagesModel::storeLocales()) {
            if (code == u"en-US" || codes.contains(code))
                continue;
            m_project->appendLocale(new LocaleRecord(code, false, {{"name", "Tally"}}));
            codes.append(code);
        }
        m_rig->store().save();
        // QString's own order compares code units, not language rules. The expected list is
        // therefore the primary locale first and the others by plain code.
        std::sort(codes.begin(), codes.end());
        codes.prepend(QStringLiteral("en-US"));
        // Keeps the test from passing on a short list: more than 30 codes make at least 11 rows of
        // three.
        QVERIFY(codes.size() > 30);

        auto view = show(full, ScreenRig::Scheme::light);
        QVERIFY(view);
        // Rows changed while the later cards build, one of a card built with the page and one of a
        // later card: each card shows its row's new value once built.
        const QString early = codes.at(1);
        // The first card after the primary and the very last one stand for the two cases. The
        // edits fall between show() and settle(), while cards may still be missing.
        const QString late = codes.last();
        m_rig->store().edit(QStringLiteral("Zähle alles"), Key::subtitle, m_project, early, QStringLiteral("user"));
        m_rig->store().edit(QStringLiteral("Tally"), Key::subtitle, m_project, late, QStringLiteral("user"));
        m_rig->store().save();
        (void)ScreenRig::settle(*view);
        // A second model over the same app gives the expected rows, read after the edits. The map
        // keeps them as they are now, so late's percent can serve as the earlier value further
        // down.
        const LanguagesModel languages(m_rig->app());
        QHash<QString, LocaleCard> rows;
        for (const LocaleCard &row : languages.cards())
            rows.insert(row.code, row);
        // Has to match the number of cards the page sets side by side at the width of full; the
        // position checks rest on it.
        constexpr int columns = 3; // at 1100 points
        QList<QPointF> at;
        for (const QString &code : std::as_const(codes)) {
            QQuickItem *card = ScreenRig::find(*view, QStringLiteral("card_") + code);
            QVERIFY2(card && card->isVisible(), qPrintable(code));
            QCOMPARE(card->property("card").value<LocaleCard>(), rows.value(code));
            at.append(card->mapToScene(QPointF(0, 0)));
        }
        QVERIFY(rows.value(early).percent > 0 && rows.value(late).percent > 0);
        // Below the window's foot too: the list is longer than the window.
        QVERIFY(at.last().y() > full.height());
        // Each card is compared with the one before it. Cards 1 and 2 share card 0's height and
        // stand further right; card 3 starts a row, so it lies lower than card 2 and has card 0's
        // left edge.
        for (qsizetype i = 1; i < at.size(); ++i) {
            if (i % columns == 0) {
                QVERIFY2(at[i].y() > at[i - 1].y(), qPrintable(codes[i]));
                QCOMPARE(at[i].x(), at[0].x());
            } else {
                QCOMPARE(at[i].y(), at[i - 1].y());
                QVERIFY2(at[i].x() > at[i - 1].x(), qPrintable(codes[i]));
            }
        }
        QQuickItem *add = ScreenRig::find(*view, QStringLiteral("addLocale"));
        QVERIFY(add && add->isVisible());
        QVERIFY(add->mapToScene(QPointF(0, 0)).y() > at.last().y());

        // The cards are built afresh once a locale goes; a row changed before its new card
        // stands shows in that card.
        LanguagesModel other(m_rig->app());
        other.askToRemove(codes.at(2));
        other.confirmRemove();
        m_rig->store().edit(QStringLiteral("tally,zähler"), Key::keywords, m_project, late, QStringLiteral("user"));
        m_rig->store().save();
        (void)ScreenRig::settle(*view);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("card_") + codes.at(2)));
        QQuickItem *lateCard = ScreenRig::find(*view, QStringLiteral("card_") + late);
        QVERIFY(lateCard);
        // Held in a local because lateRow points into it; separate calls to cards() for the two
        // ends could give iterators of different lists.
        const QList<LocaleCard> now = other.cards();
        const auto lateRow = std::find_if(now.begin(), now.end(), [&](const LocaleCard &row) { return row.code == late; });
        // Filling in the keywords must raise the percent above the one stored in rows, which shows
        // that the card compared next is not the earlier one.
        QVERIFY(lateRow != now.end() && lateRow->percent > rows.value(late).percent);
        QCOMPARE(lateCard->property("card").value<LocaleCard>(), *lateRow);
    }

    void translateFlow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << false << "translate-interview-light.png";
        QTest::newRow("dark") << true << "translate-interview-dark.png";
    }

    // The sheet from a card: the interview route with one answer typed.
    void translateFlow()
    {
        QFETCH(bool, dark);
        QFETCH(QString, name);
        auto view = show(QSize(1200, 800), dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("translate_fr-FR")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("routeInterview")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("routeInterview")));
        (void)ScreenRig::settle(*view);
        // Checked before and after typing, so the button is shown to depend on the answer and not
        // merely to be enabled in the end.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("generate"))->isEnabled());
        QVERIFY(ScreenRig::type(*view, QStringLiteral("answerField"), QStringLiteral("Yuka, MyFitnessPal")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("generate"))->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);

        // Closing is part of the flow: the route item must leave the page, though not necessarily
        // within the click itself.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("flowClose")));
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("routeInterview")));
    }
};

QTEST_MAIN(TestLanguagesView)
#include "tst_languagesview.moc"
