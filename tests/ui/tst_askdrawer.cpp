/*
 * Tests the Ask Nobi drawer both as a QML page and as a bare model, against a loopback backend
 * with scripted answers. AssistantModel opens a conversation in the app's assistant session, and
 * AskNobiDrawerModel reads that session, sends drafts and applies the options of a reply to the
 * project store. Rendering tests write a NobiThread straight into the session, while the others go
 * through a real send and so need their answer or failure scripted first. Replies arrive through
 * the event loop, which is why results are polled with the QTRY macros. The last test checks the
 * rule for offering a failed question again on a thread built by hand.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "drawer/AskNobiDrawerModel.h"
#include "drawer/AssistantModel.h"
#include "preview/NextVersionSheetModel.h"

#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace {

// The source directory is a string literal set at build time, so the pictures are found whatever
// the working directory is.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// Part of both the row names and the golden file names, so a changed word here needs the picture
// files renamed as well.
QString schemeName(ScreenRig::Scheme scheme)
{
    return scheme == ScreenRig::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Length, limit and the over flag are taken as given and not measured from the value. A fixture
// can therefore claim 4120 characters for a one-line text.
NobiOption::Change change(const QString &field, const QString &value, qint64 length, qint64 limit, bool over = false)
{
    return {.field = field, .value = value, .length = length, .limit = limit, .overLimit = over};
}

// A reply with two options: a subtitle rewrite and a description over its limit.
QJsonObject replyWithOptions()
{
    // The stated lengths are within their limits, 17 of 30 for the subtitle and 17 of 100 for the
    // keywords. The second option is the one the locked-field tests apply, since keywords lock
    // with the live version.
    return QJsonDocument::fromJson(R"({"reply":"Lead with the outcome, not the feature.","concede":false,
        "remaining_points":3,"confidence":"High","options":[
          {"title":"Outcome first","why":"Says what the user gets.","changes":[
             {"field":"subtitle","value":"Know what you eat","length":17,"limit":30,"over_limit":false}]},
          {"title":"Longer story","why":"","changes":[
             {"field":"keywords","value":"calorie,food,diet","length":17,"limit":100,"over_limit":false}]}]})")
        .object();
}

// Key presses into the focused item of the window.
void typeText(QQuickView &view, const char *text)
{
    // Walks the text byte by byte, so it suits ASCII only. The keys go to the window, which means
    // a field must already have focus.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&view, *c);
}

} // namespace

class TestAskDrawer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The linked sample, open, with the assistant signed in on the loopback backend.
    AppModel &makeApp()
    {
        // Called for its effect: the questions sent later are expected to reach this backend.
        [[maybe_unused]] AccountStore *account = m_rig->signInToBackend();
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        // The reference comes from the rig and must not be used after cleanup() resets it. The
        // sample is opened afterwards, and the tests count on app.project() being set from then
        // on.
        AppModel &app = m_rig->makeApp(Screen::audit, services);
        m_rig->openLinkedSample();
        return app;
    }

    // The default width of 400 is the same as the slot the shell gives the drawer, checked in
    // shellMakesRoomForTheDrawer().
    std::unique_ptr<QQuickView> showDrawer(QSize size = {400, 860}, ScreenRig::Scheme scheme = ScreenRig::Scheme::light)
    {
        return m_rig->show(ScreenRig::modulePage("drawer/AskNobiDrawer.qml"), size, scheme);
    }

    // Returns the model the page itself created, or null if there is none. Tests that click or
    // type need this one; a second model would not show what the page's own handlers do.
    static AskNobiDrawerModel *drawerOf(QQuickView &view)
    {
        return view.rootObject()->findChild<AskNobiDrawerModel *>();
    }

    // A conversation as the golden shows it: the question, a reply with evidence, confidence, points
    // won and two options (one applied, one over its limit on a locked field), and the option message.
    void fillConversation(AppModel &app)
    {
        // general() already puts an opening message in the thread. That is why one question and
        // its reply make three messages elsewhere in these tests.
        NobiThread thread = NobiThread::general(app.project()->name(), app.scorecard(app.project()));
        NobiThread::Message asked;
        asked.role = NobiThread::Message::Role::user;
        asked.text = QStringLiteral("Why is my subtitle weak?");
        // The role is not set here, so this bubble relies on the message's default role.
        NobiThread::Message reply;
        // The tag would turn into bold type if the bubble read its text as rich text; the golden
        // picture holds the plain form.
        reply.text = QStringLiteral("It repeats the name. Lead with the outcome: what a user gets on day one. "
                                    "<b>Bold</b> stays as typed.");
        reply.evidence = {QStringLiteral("subtitle: “Track food fast”"), QStringLiteral("name: Calorie Tracker")};
        reply.confidence = Confidence::medium;
        reply.delta = 3;
        const NobiOption outcome{.title = QStringLiteral("Outcome first"), .why = QStringLiteral("Says what the user gets."),
                                 .changes = {change(QStringLiteral("subtitle"), QStringLiteral("Know what you eat"), 17, 30)}};
        // One change is over its limit, 4120 of 4000, and the other fits, 9 of 40, so a single
        // card has to draw both states.
        const NobiOption longer{
            .title = QStringLiteral("Longer story"), .why = {},
            .changes = {change(QStringLiteral("description"), QStringLiteral("FoodCal counts every bite for you, "
                                                                             "from breakfast to the last snack."),
                               4120, 4000, true),
                        change(QStringLiteral("tagline"), QStringLiteral("Eat smart"), 9, 40)}};
        reply.options = {outcome, longer};
        thread.messages += {asked, reply};
        // Marks the option as applied by its id. Only the card changes, as nothing is written to
        // the project store.
        thread.applied.insert(outcome.id());
        thread.draft = QStringLiteral("And the icon?");
        app.assistantSession().setThread(thread);
        app.assistantSession().setOptionMessage(
            QStringLiteral("Applied to your draft. Review it in Preview & apply before it goes to Apple."));
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Views and drawer models are locals of the tests, so they are gone before the rig they depend
    // on is reset here. Both init() and this run around each data row, not once per test function.
    void cleanup() { m_rig.reset(); }

    void drawerRenders_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("failed");
        // Four rows come from the two schemes and two heights. The two failed rows below cover
        // each scheme and each height once.
        for (const ScreenRig::Scheme scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            for (const int height : {1100, 620})
                QTest::addRow("%s-%d", qPrintable(schemeName(scheme)), height) << scheme << height << false;
        }
        QTest::addRow("failed-light-1100") << ScreenRig::Scheme::light << 1100 << true;
        QTest::addRow("failed-dark-620") << ScreenRig::Scheme::dark << 620 << true;
    }

    // Full height shows the whole conversation; a short window scrolls it to the last message. A
    // failed last question shows its sentence and "Send again" under it, in view at either height.
    void drawerRenders()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(int, height);
        QFETCH(bool, failed);
        AppModel &app = makeApp();
        auto view = showDrawer({400, height}, scheme);
        QVERIFY(view);
        // Filled after the page is on screen, so the page has to pick the conversation up from a
        // change in the session.
        fillConversation(app);
        if (failed) {
            // Works on a copy of the session's thread; the drawer sees nothing until setThread()
            // hands the copy back.
            NobiThread thread = *app.assistantSession().thread();
            NobiThread::Message asked;
            asked.role = NobiThread::Message::Role::user;
            asked.text = QStringLiteral("And the keywords?");
            thread.messages.append(asked);
            // The error is kept on the thread and belongs to its last question, which is why the
            // question is appended with it.
            thread.error = QStringLiteral("Nobi couldn't answer just now.");
            app.assistantSession().setThread(thread);
            // Takes away the message set by fillConversation(), which these goldens do not
            // include.
            app.assistantSession().setOptionMessage(std::nullopt);
        }
        const QImage picture = ScreenRig::settle(*view);
        if (failed) {
            QQuickItem *again = ScreenRig::find(*view, "sendAgainButton");
            QVERIFY(again);
            QQuickItem *list = ScreenRig::find(*view, "conversation");
            // The button's lower edge, mapped into the list's coordinates, must not lie below the
            // list's own height. A larger value would mean that it is cut off and needs scrolling.
            QVERIFY(again->mapToItem(list, QPointF(0, again->height())).y() <= list->height());
        }
        // A failed dark run at 620 compares with askdrawer-failed-dark-620.png. An ordinary one
        // leaves the first part empty, as in askdrawer-light-1100.png.
        VELMO_COMPARE_GOLDEN(picture, goldenDir(),
                             QStringLiteral("askdrawer-%1%2-%3.png")
                                 .arg(QLatin1String(failed ? "failed-" : ""), schemeName(scheme))
                                 .arg(height));
    }

    // A new message brings the last one to the bottom of the view; an error appearing comes into
    // view below it; the start of a send brings the typing row into view.
    void conversationScrollsToWhatIsNew()
    {
        AppModel &app = makeApp();
        auto view = showDrawer({400, 620});
        QVERIFY(view);
        NobiThread thread = NobiThread::general(app.project()->name(), app.scorecard(app.project()));
        // Ends with a question, which the failure below belongs to.
        for (int i = 0; i < 7; ++i) {
            NobiThread::Message message;
            // Even numbers are questions and odd ones replies, so the last message, number 6, is a
            // question.
            message.role = i % 2 ? NobiThread::Message::Role::nobi : NobiThread::Message::Role::user;
            message.text = QStringLiteral("Message %1: a few words that take two lines in the drawer, or three.").arg(i);
            thread.messages.append(message);
        }
        app.assistantSession().setThread(thread);
        ScreenRig::settle(*view);
        QQuickItem *list = ScreenRig::find(*view, "conversation");
        QVERIFY(list);
        // A function and not a stored number, because the QTRY macros evaluate it again on each
        // try while the list moves.
        const auto contentY = [list] { return list->property("contentY").toReal(); };
        // The last message's row ends where the view does, above the list's bottom padding.
        QTRY_COMPARE(contentY(), list->property("contentHeight").toReal() - list->height() - 16);
        // The resting position with the last message in view. It is restored before the typing
        // step and then serves as the mark to scroll past.
        const qreal atLast = contentY();
        // Makes sure the messages overflow the view. With everything fitting, the scrolling checks
        // below would pass without any scrolling.
        QVERIFY(atLast > 0);

        thread.error = QStringLiteral("Nobi couldn't answer just now.");
        app.assistantSession().setThread(thread);
        ScreenRig::settle(*view);
        QQuickItem *error = ScreenRig::find(*view, "drawerError");
        QVERIFY(error);
        // The error's lower edge must come inside the view, and the next line checks its top edge,
        // so the whole sentence is readable. Polled because the scroll may come after the page has
        // settled.
        QTRY_VERIFY(error->mapToItem(list, QPointF(0, error->height())).y() <= list->height());
        QVERIFY(error->mapToItem(list, QPointF(0, 0)).y() >= 0);
        thread.error.reset();
        app.assistantSession().setThread(thread);
        // Puts the list back by hand, so that the typing row starts out of view and has to be
        // scrolled to.
        list->setProperty("contentY", atLast);

        thread.sending = true;
        app.assistantSession().setThread(thread);
        ScreenRig::settle(*view);
        QQuickItem *typing = ScreenRig::find(*view, "typingRow");
        QVERIFY(typing);
        QTRY_VERIFY(typing->mapToItem(list, QPointF(0, typing->height())).y() <= list->height());
        // Strictly greater: the list must have moved on from the last message, not merely had room
        // for the row already.
        QVERIFY(contentY() > atLast);
    }

    // While the reply is awaited: the question last, the typing row under it, Send off and reading "…".
    void sendingDrawerRenders()
    {
        AppModel &app = makeApp();
        auto view = showDrawer({400, 620});
        QVERIFY(view);
        NobiThread thread = NobiThread::general(app.project()->name(), app.scorecard(app.project()));
        NobiThread::Message asked;
        asked.role = NobiThread::Message::Role::user;
        asked.text = QStringLiteral("What should I fix first? Be blunt, I can take it.");
        thread.messages.append(asked);
        // The flag is set directly and no request is running, so no reply can arrive and change
        // the state before the picture is taken.
        thread.sending = true;
        thread.draft = QStringLiteral("Also the icon");
        app.assistantSession().setThread(thread);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), QStringLiteral("askdrawer-sending-light.png"));
    }

    void subjectChoosesTheTexts_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QStringList>("chips");
        // The last chip of each row is the one clicked, and its text must then be the whole draft.
        QTest::newRow("general") << false << "Ask Nobi" << "Ask anything about this listing…"
                                 << QStringList{"Give me fixes I can apply", "Improve my subtitle", "What should I fix first?"};
        QTest::newRow("note") << true << "Ask Nobi why" << "Argue your case. Evidence wins." << QStringList{"Why?"};
    }

    // The header, placeholder and chips follow the subject; a chip replaces the draft and sends
    // nothing; Escape closes the drawer.
    void subjectChoosesTheTexts()
    {
        QFETCH(bool, note);
        QFETCH(QString, label);
        QFETCH(QString, placeholder);
        QFETCH(QStringList, chips);
        AppModel &app = makeApp();
        // The side of the app that opens conversations. It shares only the app's session with the
        // page's drawer model, so the drawer opening shows that the session reached it.
        AssistantModel nobi(&app);
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        // With no conversation in the session the drawer counts as closed, even though its page is
        // on screen.
        QVERIFY(drawer && !drawer->isOpen());
        if (note)
            nobi.openNoteThread(QStringLiteral("Research"), QStringLiteral("Demand is low."));
        else
            nobi.openGeneralThread();
        QVERIFY(drawer->isOpen());
        QCOMPARE(drawer->label(), label);
        QCOMPARE(drawer->placeholder(), placeholder);
        QCOMPARE(drawer->suggestions(), chips);

        drawer->setDraft(QStringLiteral("Something else"));
        ScreenRig::settle(*view);
        // Chip names count from zero: three chips make this suggestion2, and the single chip of a
        // note makes it suggestion0.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("suggestion%1").arg(chips.size() - 1)));
        QCOMPARE(drawer->draft(), chips.last());
        // Checked before anything is sent, so any call at all would come from the chip.
        QVERIFY(m_rig->backend()->aiCalls().isEmpty());

        QTest::keyClick(view.get(), Qt::Key_Escape);
        QVERIFY(!drawer->isOpen());
        // Closing removes the thread from the session as well; it is not just hidden.
        QVERIFY(!app.assistantSession().thread());
    }

    void sendRules_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("enabled");
        // Spaces and tabs alone count as empty, while line breaks alone, in the next row, count as
        // text. Trimming all whitespace would turn the second row off.
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("line breaks") << "\n\n" << true;
        QTest::newRow("words") << "Why?" << true;
    }

    void sendRules()
    {
        QFETCH(QString, draft);
        QFETCH(bool, enabled);
        AppModel &app = makeApp();
        AskNobiDrawerModel drawer(&app);
        // The temporary is gone at the end of this statement, but the conversation stays because
        // the app's session holds it.
        AssistantModel(&app).openGeneralThread();
        drawer.setDraft(draft);
        QCOMPARE(drawer.canSend(), enabled);
        // The title is the same whether sending is allowed or not; it changes only while a reply
        // is awaited.
        QCOMPARE(drawer.sendTitle(), QStringLiteral("Send"));
    }

    // Shift+Return breaks the line; Return sends. While the reply is awaited the typing row shows,
    // Send reads "…" and is off, and what is typed meanwhile stays when the reply lands.
    void composerSendsOnReturn()
    {
        AppModel &app = makeApp();
        // Scripted before the question is sent, since the reply is fetched as soon as Return is
        // pressed.
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        AssistantModel(&app).openGeneralThread();
        ScreenRig::settle(*view);
        // Also leaves the composer focused, which the plain key presses after it depend on.
        QVERIFY(ScreenRig::type(*view, "composerField", "Fix"));
        QTest::keyClick(view.get(), Qt::Key_Return, Qt::ShiftModifier);
        typeText(*view, "it");
        QCOMPARE(drawer->draft(), QStringLiteral("Fix\nit"));

        QTest::keyClick(view.get(), Qt::Key_Return);
        // Checked without running the event loop in between, so the sending state, the emptied
        // draft and the button title must all be set within the key press itself.
        QVERIFY(drawer->isSending());
        QCOMPARE(drawer->draft(), QString());
        QCOMPARE(drawer->sendTitle(), QStringLiteral("…"));
        QVERIFY(!drawer->canSend());
        QVERIFY(ScreenRig::find(*view, "typingRow"));
        // A send while the reply is awaited does nothing (the Send button is off; Return relies on this).
        drawer->send();
        QVERIFY(drawer->isSending());
        // Typed while the request is open. The reply must not clear this text when it lands.
        typeText(*view, "More");
        QTRY_VERIFY(!drawer->isSending());
        // One call in total shows that the extra send was dropped and not queued until the reply
        // came.
        QCOMPARE(m_rig->backend()->aiCalls().size(), 1);
        QCOMPARE(drawer->draft(), QStringLiteral("More"));
        const QList<MessageItem> messages = drawer->messages();
        // The opening message, the question and the reply, at indexes 0, 1 and 2.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[1].text, QStringLiteral("Fix\nit"));
        QCOMPARE(messages[2].confidence, QStringLiteral("●●● High"));
        QCOMPARE(messages[2].options.size(), 2);
        QVERIFY(!ScreenRig::find(*view, "typingRow"));
    }

    // Applying an option from its card writes the draft and reports it with "Preview →"; Refine on
    // the second card puts "Option 2, but " into the composer.
    void optionAppliedFromItsCard()
    {
        AppModel &app = makeApp();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        AssistantModel(&app).openGeneralThread();
        drawer->setDraft(QStringLiteral("Give me fixes I can apply"));
        drawer->send();
        QTRY_COMPARE(drawer->messageCount(), 3);
        ScreenRig::settle(*view);

        // Card names count from one and the model's lists from zero, so applyOption1 is options[0]
        // of message 2 below.
        QVERIFY(ScreenRig::click(*view, "applyOption1"));
        // Read from the store and not from the drawer, so the check covers the written draft and
        // not just the card's look.
        QCOMPARE(m_rig->store().value(app.project(), ListingFieldKey::subtitle, app.project()->primaryLocale()),
                 QStringLiteral("Know what you eat"));
        const OptionItem applied = drawer->messages()[2].options[0];
        // An applied option can't be applied a second time.
        QVERIFY(applied.applied && !applied.canApply);
        QCOMPARE(applied.applyTitle, QStringLiteral("Applied ✓"));
        QCOMPARE(drawer->optionMessage(),
                 QStringLiteral("Applied to your draft. Review it in Preview & apply before it goes to Apple."));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "previewLink"));
        QCOMPARE(app.screen(), Screen::preview);

        // The conversation outlasts the change of screen, so its cards still respond after the
        // preview link.
        QVERIFY(ScreenRig::click(*view, "refineOption2"));
        QCOMPARE(drawer->draft(), QStringLiteral("Option 2, but "));
        // Still the one call from the question: applying, previewing and refining don't ask the
        // assistant.
        QCOMPARE(m_rig->backend()->aiCalls().size(), 1);
    }

    // An option on a field locked by the live version parks: the card shows the lock note, the
    // sheet opens, and cancelling it drops the option without writing anything.
    void lockedFieldParksTheOption()
    {
        AppModel &app = makeApp();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        // With the live version not editable, keywords are locked. This is set before the question
        // so that the reply's changes are already marked as locked when they are read.
        app.project()->setAscVersionEditable(false);
        m_rig->store().save();
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        AssistantModel(&app).openGeneralThread();
        drawer->setDraft(QStringLiteral("Keywords?"));
        drawer->send();
        QTRY_COMPARE(drawer->messageCount(), 3);
        // Kept to prove at the end that cancelling left the stored keywords alone.
        const QString before = m_rig->store().value(app.project(), ListingFieldKey::keywords, app.project()->primaryLocale());
        QVERIFY(drawer->messages()[2].options[1].changes[0].locked);

        // Message index 2 and option index 1, both from zero: the keywords option of the reply.
        drawer->applyOption(2, 1);
        // The option waits in the session until the sheet is either finished or cancelled.
        QVERIFY(app.assistantSession().optionNeedingVersion());
        QVERIFY(drawer->nextVersionSheet());
        QCOMPARE(drawer->nextVersionSheet()->subtitle().contains(
                     QStringLiteral("to apply this change (Apple locks these fields on a live version)")),
                 true);
        drawer->nextVersionSheet()->cancel();
        QVERIFY(!app.assistantSession().optionNeedingVersion());
        // The session drops the option at once, but the sheet may go a little later through the
        // event loop, so it is polled for.
        QTRY_VERIFY(!drawer->nextVersionSheet());
        QCOMPARE(m_rig->store().value(app.project(), ListingFieldKey::keywords, app.project()->primaryLocale()), before);
    }

    // The shell's slot: folded away without a conversation, 400 points beside the screen area with one.
    void shellMakesRoomForTheDrawer()
    {
        AppModel &app = makeApp();
        app.setShowOnboarding(false);
        app.navigate(Screen::preview);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800},
                                ScreenRig::Scheme::light);
        QVERIFY(view);
        ScreenRig::settle(*view);
        QQuickItem *slot = ScreenRig::find(*view, "drawerSlot");
        QQuickItem *screenArea = ScreenRig::find(*view, "screenArea");
        QVERIFY(screenArea);
        // A null result stands for the folded slot, because find() passes over an item that can't
        // be seen.
        QVERIFY(!slot); // fully transparent
        // Measured and not written as a number, since other parts of the window take their share
        // of the 1280 points.
        const qreal wide = screenArea->width();

        AssistantModel(&app).openGeneralThread();
        ScreenRig::settle(*view);
        slot = ScreenRig::find(*view, "drawerSlot");
        QVERIFY(slot);
        // The slot covers 880 to 1280, the right edge of the window. The screen area gives up
        // exactly those 400 points, so nothing is drawn underneath the drawer.
        QCOMPARE(slot->width(), 400.0);
        QCOMPARE(slot->x() + slot->width(), 1280.0);
        QCOMPARE(screenArea->width(), wide - 400);

        QVERIFY(ScreenRig::click(*view, "closeDrawer"));
        ScreenRig::settle(*view);
        QCOMPARE(screenArea->width(), wide);
    }

    // A locked option started from the sheet: the version is planned, the option written, the sheet
    // gone and the conversation says so.
    void startAndApplyFromTheSheet()
    {
        AppModel &app = makeApp();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        app.project()->setAscVersionEditable(false);
        m_rig->store().save();
        // No page is needed here: the model alone sends, opens the sheet and applies the option.
        AskNobiDrawerModel drawer(&app);
        AssistantModel(&app).openGeneralThread();
        drawer.setDraft(QStringLiteral("Keywords?"));
        drawer.send();
        QTRY_COMPARE(drawer.messageCount(), 3);
        drawer.applyOption(2, 1);
        QVERIFY(drawer.nextVersionSheet());
        // Waits for the whole job of planning the version and writing the option. The sheet itself
        // is dropped separately and polled for on the next line.
        QCoro::waitFor(drawer.nextVersionSheet()->create());
        QTRY_VERIFY(!drawer.nextVersionSheet());
        // The version is read back and not assumed, because the message below has to name the same
        // one in two places. A missing one becomes an empty string and fails the next check.
        const QString version = app.project()->plannedVersion().value_or(QString());
        QVERIFY(!version.isEmpty());
        QCOMPARE(m_rig->store().value(app.project(), ListingFieldKey::keywords, app.project()->primaryLocale()),
                 QStringLiteral("calorie,food,diet"));
        QCOMPARE(drawer.optionMessage(),
                 QStringLiteral("Started ") + version + QStringLiteral(" on this computer and applied the change. Nothing "
                                                                        "is in App Store Connect yet: push ")
                     + version + QStringLiteral(" from Updates when you're ready."));
    }

    // A refused question shows the service's sentence under the conversation.
    void failureShowsItsSentence()
    {
        AppModel &app = makeApp();
        // Fails only the next request, so the question sent again later succeeds without anything
        // being reset.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        AssistantModel(&app).openGeneralThread();
        drawer->setDraft(QStringLiteral("What should I fix first?"));
        drawer->send();
        QTRY_VERIFY(!drawer->isSending());
        QCOMPARE(drawer->error(), QStringLiteral("Nobi couldn't answer just now."));
        QVERIFY(ScreenRig::find(*view, "drawerError"));
        // The opening message and the question. The failure adds no bubble of its own to the
        // count.
        QCOMPARE(drawer->messageCount(), 2);

        // Sent again, the same question goes once more in its place and gets its reply; what was
        // typed meanwhile stays in the composer.
        QVERIFY(drawer->canSendAgain());
        // Set before the resend, to show that sending again takes the failed question's text and
        // neither uses nor clears the composer.
        drawer->setDraft(QStringLiteral("And the icon?"));
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        QVERIFY(ScreenRig::click(*view, "sendAgainButton"));
        QTRY_COMPARE(drawer->messageCount(), 3);
        QTRY_VERIFY(!drawer->isSending());
        const QList<MessageItem> messages = drawer->messages();
        // Still at index 1: the question was sent again in its place and not added as a second
        // copy, so the total is three and not four.
        QCOMPARE(messages.at(1).text, QStringLiteral("What should I fix first?"));
        QVERIFY(messages.at(1).user);
        QCOMPARE(messages.at(2).text, QStringLiteral("Lead with the outcome, not the feature."));
        QVERIFY(drawer->error().isEmpty());
        QVERIFY(!drawer->canSendAgain());
        QVERIFY(!ScreenRig::find(*view, "sendAgainButton"));
        QCOMPARE(drawer->draft(), QStringLiteral("And the icon?"));
    }

    // Each failed question is one bubble with its own sentence and "Send again"; none of them goes
    // to the assistant as history, and one sent again leaves its place for the end.
    void failedSendsStayOneBubbleEach()
    {
        AppModel &app = makeApp();
        auto view = showDrawer();
        QVERIFY(view);
        AskNobiDrawerModel *drawer = drawerOf(*view);
        AssistantModel(&app).openGeneralThread();
        // Read from the drawer, so that the row positions below don't depend on how many opening
        // messages there are.
        const int opening = drawer->messageCount();
        for (int i = 1; i <= 5; ++i) {
            m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
            drawer->setDraft(QStringLiteral("Question %1").arg(i));
            drawer->send();
            // Each question must have failed before the next is sent, because a send during a
            // running request does nothing.
            QTRY_VERIFY(!drawer->isSending());
        }
        QList<MessageItem> rows = drawer->messages();
        QCOMPARE(rows.size(), opening + 5);
        for (int i = 1; i <= 5; ++i) {
            // Questions count from 1 and rows from 0, so Question 1 sits at the index equal to the
            // opening count.
            const MessageItem &row = rows.at(opening + i - 1);
            QCOMPARE(row.text, QStringLiteral("Question %1").arg(i));
            QCOMPARE(row.error, QStringLiteral("Nobi couldn't answer just now."));
            QVERIFY(row.canSendAgain);
        }
        ScreenRig::settle(*view);
        // Walks the visual children, where list rows are found, and counts the buttons on screen.
        // An invisible item ends its branch. It is a std::function because the lambda has to call
        // itself.
        const std::function<int(QQuickItem *)> shownAgain = [&shownAgain](QQuickItem *item) {
            if (!item->isVisible())
                return 0;
            int count = item->objectName() == QLatin1String("sendAgainButton") ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                count += shownAgain(child);
            return count;
        };
        QCOMPARE(shownAgain(view->contentItem()), 5);

        // The second question sent again: answered at the end, the other four still failed, and
        // the assistant heard none of the failed ones.
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), replyWithOptions());
        // Addressed by the row's id and not its position, since a resend moves rows. One past the
        // opening count is Question 2.
        drawer->sendAgainAt(rows.at(opening + 1).id);
        // Five questions and one reply. Moving the question adds no row, so the count grows only
        // by the reply.
        QTRY_COMPARE(drawer->messageCount(), opening + 6);
        QTRY_VERIFY(!drawer->isSending());
        rows = drawer->messages();
        // The order is now 1, 3, 4, 5, 2 and then the reply, which puts Question 2 fourth after
        // the first question's position.
        QCOMPARE(rows.at(opening + 4).text, QStringLiteral("Question 2"));
        QVERIFY(rows.at(opening + 4).error.isEmpty());
        QVERIFY(!rows.at(opening + 5).user);
        for (int i : {0, 1, 2, 3})
            QVERIFY(!rows.at(opening + i).error.isEmpty());
        // The raw body of the latest request holds whatever history was sent along, so searching
        // it for the other questions shows that they were left out.
        const QByteArray sent = m_rig->backend()->requests().last().body;
        QVERIFY(sent.contains("Question 2"));
        for (const char *failed : {"Question 1", "Question 3", "Question 4", "Question 5"})
            QVERIFY2(!sent.contains(failed), failed);
    }

    // Only a failed question without a reply is offered again.
    void onlyAFailedLastQuestionIsSentAgain_data()
    {
        QTest::addColumn<bool>("lastIsQuestion");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("offered");
        QTest::newRow("failed question") << true << true << false << true;
        // An error alone is not enough: the last message is a reply here, so there is no open
        // question to send again.
        QTest::newRow("failed after a reply") << false << true << false << false;
        QTest::newRow("question awaiting its reply") << true << false << true << false;
        QTest::newRow("question, no failure") << true << false << false << false;
    }

    void onlyAFailedLastQuestionIsSentAgain()
    {
        QFETCH(bool, lastIsQuestion);
        QFETCH(bool, failed);
        QFETCH(bool, sending);
        QFETCH(bool, offered);
        NobiThread thread;
        NobiThread::Message message;
        message.role = lastIsQuestion ? NobiThread::Message::Role::user : NobiThread::Message::Role::nobi;
        message.text = QStringLiteral("Why?");
        // The thread holds a single message and needs no app or backend, because failedQuestion()
        // judges the thread it is given.
        thread.messages = {message};
        if (failed)
            thread.error = QStringLiteral("Nobi couldn't answer just now.");
        thread.sending = sending;
        // Offered in just one of the four rows: the last message is a question, an error is set
        // and nothing is being sent.
        QCOMPARE(AssistantModel::failedQuestion(thread).has_value(), offered);
    }
};

// Supplies main() and runs the private slots. The moc file is included below because the class is
// defined in this source and not in a header.
QTEST_MAIN(TestAskDrawer)
#include "tst_askdrawer.moc"
