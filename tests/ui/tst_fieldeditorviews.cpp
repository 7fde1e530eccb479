#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "listing/TextFieldEditorModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "URLHealth.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

namespace {

const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/editor");
const QUrl stage = QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/EditorStage.qml"));

} // namespace

class TestFieldEditorViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    static void fit(QQuickView &view)
    {
        QTest::qWait(20);
        const int height = int(std::ceil(view.rootObject()->implicitHeight()));
        if (height > 0 && height != view.height())
            view.resize(view.width(), height);
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    // Each state of the editor, light and dark, full and compact width.
    void editorStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        for (const char *state : {"saved", "typing", "over", "changed", "link"}) {
            for (bool dark : {false, true}) {
                for (bool compact : {false, true}) {
                    const QByteArray row = QByteArray(state) + (dark ? " dark" : " light") + (compact ? " compact" : " full");
                    QTest::newRow(row.constData()) << QString::fromLatin1(state) << dark << compact;
                }
            }
        }
    }

    void editorStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ProjectStore &store = m_rig->store();
        const QString locale = project->primaryLocale();
        const QString key = state == "link" ? QStringLiteral("supportURL")
                          : state == "over" ? QStringLiteral("subtitle")
                                            : QStringLiteral("description");
        if (state == "saved" || state == "changed")
            store.edit(QStringLiteral("Track the habits that matter.\nOne tap a day, a streak you can see."),
                       ListingFieldKey::description, project, locale, "user");
        if (state == "link") {
            const QString url = QStringLiteral("https://loop.example/help");
            store.edit(url, ListingFieldKey::supportURL, project, locale, "user");
            app.listing()->setURLHealth({{url, URLHealth{.status = 200, .milliseconds = 182, .finalURL = std::nullopt,
                                                         .isHTTPS = true, .error = std::nullopt,
                                                         .checkedAt = QDateTime(QDate(2031, 5, 4), QTime(9, 5), Qt::UTC)}}});
        }
        const int width = compact ? 560 : 900;
        auto view = m_rig->show(stage, {width, 400}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"fieldKey", key}});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<TextFieldEditorModel *>();
        QVERIFY(model);
        if (state == "typing")
            model->setDraft(QStringLiteral("Typed but not saved yet."));
        if (state == "over")
            model->setDraft(QStringLiteral("A subtitle that runs past thirty characters"));
        if (state == "changed") {
            model->setDraft(QStringLiteral("My own words, still unsaved."));
            store.edit(QStringLiteral("Imported again"), ListingFieldKey::description, project, locale, "import");
        }
        fit(*view);
        const QString name = QStringLiteral("editor-%1-%2-%3.png").arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }
};

QTEST_MAIN(TestFieldEditorViews)
#include "tst_fieldeditorviews.moc"
