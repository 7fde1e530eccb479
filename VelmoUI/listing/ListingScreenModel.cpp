/*
 * Turns the application's current listing into the texts, counts and flags the listing screen
 * binds to, and passes the screen's actions back to the application, the listing and the store.
 * The getters compute their value from listing() when called. m_groups and m_state are not caches
 * for them but the last announced values, which announce() compares with fresh ones to decide
 * which signals to send. Signals from the application and from its listing lead to announce(), so
 * setApp() has to come first; until then listing() is null and the getters return their fallbacks.
 */
#include "listing/ListingScreenModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "LocaleLinks.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingReadiness.h"
#include "shell/AfterFrame.h"
#include "text/Phrase.h"

#include <QFontMetricsF>

#include <algorithm>

ListingScreenModel::ListingScreenModel(QObject *parent)
    : QObject(parent)
{
}

void ListingScreenModel::setApp(AppModel *app)
{
    // Setting the same application again must stop here: the connections made below to lambdas
    // cannot be made unique, so a second pass would double them.
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        // Assigned directly instead of through setOpen(), so that m_open is in place before
        // state() reads it for scrollTarget and the signals go out once, at the end.
        m_open = m_app->listingFocus();
        connect(m_app, &AppModel::listingChanged, this, [this] {
            // The application may now hold another listing object, which needs its own
            // connections. Qt::UniqueConnection keeps a listing that was already connected from
            // calling announce() twice per signal.
            if (ListingModel *listing = this->listing()) {
                connect(listing, &ListingModel::groupsChanged, this, &ListingScreenModel::announce, Qt::UniqueConnection);
                connect(listing, &ListingModel::fixingChanged, this, &ListingScreenModel::announce, Qt::UniqueConnection);
            }
            announce();
        });
        // A new focus from elsewhere opens its row.
        connect(m_app, &AppModel::listingFocusChanged, this, [this] { setOpen(m_app->listingFocus()); });
        // A save sends both this and the listing's `groupsChanged`: the second finds nothing new.
        connect(m_app, &AppModel::projectDataChanged, this, &ListingScreenModel::announce);
        // A listing that exists already may send no listingChanged, so it is connected here as
        // well.
        if (ListingModel *listing = this->listing()) {
            connect(listing, &ListingModel::groupsChanged, this, &ListingScreenModel::announce, Qt::UniqueConnection);
            connect(listing, &ListingModel::fixingChanged, this, &ListingScreenModel::announce, Qt::UniqueConnection);
        }
    }
    // Both baselines are stored before any signal, so a later announce() compares with what was
    // sent here. The signals go out without a comparison because `app` also notifies through
    // stateChanged but is no part of State: two applications with equal values would otherwise
    // look unchanged.
    m_groups = groups();
    m_state = state();
    Q_EMIT groupsChanged();
    Q_EMIT stateChanged();
    Q_EMIT openChanged();
}

ListingScreenModel::State ListingScreenModel::state() const
{
    // A property that notifies through stateChanged needs its value here, or a change in it alone
    // goes unannounced. Designated initializers must keep the order in which State declares its
    // members.
    return State{
        .listing = listing(),
        .eyebrow = eyebrow(),
        .summary = summary(),
        .percent = percent(),
        .fraction = fraction(),
        .countChips = countChips(),
        .showsAssistant = showsAssistant(),
        .assistantTitle = assistantTitle(),
        .assistantTip = assistantTip(),
        .linksNotice = linksNotice(),
        .linksTitle = linksTitle(),
        .showsFooter = showsFooter(),
        .fixingRow = fixingRow(),
        .gateShown = isLocked(),
        .scrollTarget = scrollTarget(),
    };
}

void ListingScreenModel::announce()
{
    // The new value is stored before the signal, so a slot that leads back into announce() finds
    // no difference and does not send it again.
    if (QList<ListingGroup> now = groups(); now != m_groups) {
        m_groups = std::move(now);
        Q_EMIT groupsChanged();
    }
    if (State now = state(); now != m_state) {
        m_state = std::move(now);
        Q_EMIT stateChanged();
    }
}

ListingModel *ListingScreenModel::listing() const
{
    return m_app ? m_app->listing() : nullptr;
}

QList<ListingGroup> ListingScreenModel::groups() const
{
    return listing() ? listing()->groups() : QList<ListingGroup>();
}

QString ListingScreenModel::eyebrow() const
{
    ListingModel *model = listing();
    if (!model || !model->project())
        return {};
    // For locale de-DE, primary en-US, platform "iOS" and version "2.0" this gives "Listing ·
    // de-DE · localized · iOS 2.0 · every field Apple shows".
    const ProjectRecord &project = *model->project();
    return QStringLiteral("Listing · ") + model->localeCode() + QStringLiteral(" · ")
        + (isPrimary() ? QStringLiteral("primary") : QStringLiteral("localized")) + QStringLiteral(" · ") + project.platform()
        + QLatin1Char(' ') + project.version() + QStringLiteral(" · every field Apple shows");
}

QString ListingScreenModel::summary() const
{
    return ListingReadiness{listing() ? listing()->statuses() : QList<FieldStatus>()}.summary();
}

int ListingScreenModel::percent() const
{
    return ListingReadiness{listing() ? listing()->statuses() : QList<FieldStatus>()}.percent();
}

double ListingScreenModel::fraction() const
{
    return ListingReadiness{listing() ? listing()->statuses() : QList<FieldStatus>()}.fraction();
}

QStringList ListingScreenModel::countChips() const
{
    const ListingReadiness readiness{listing() ? listing()->statuses() : QList<FieldStatus>()};
    return {QString::number(readiness.count(FieldStatus::ok)) + QStringLiteral(" ready"),
            QString::number(readiness.count(FieldStatus::needsWork)) + Phrase::byCount(readiness.count(FieldStatus::needsWork), u" needs work", u" need work"),
            QString::number(readiness.count(FieldStatus::missing)) + QStringLiteral(" missing"),
            QString::number(readiness.count(FieldStatus::blocking)) + QStringLiteral(" blocking")};
}

bool ListingScreenModel::isPrimary() const
{
    ListingModel *model = listing();
    // False also without a listing or project, so the assistant's texts and runAssistant() then
    // take the translation branch.
    return model && model->project() && model->localeCode() == model->project()->primaryLocale();
}

bool ListingScreenModel::isLocked() const
{
    ListingModel *model = listing();
    return model && model->project() && VersionLocks::isLockedUntilNextVersion(*model->project());
}

QString ListingScreenModel::assistantTitle() const
{
    return isPrimary() ? QStringLiteral("✦ Write my listing with Nobi") : QStringLiteral("✦ Translate with Nobi");
}

QString ListingScreenModel::assistantTip() const
{
    return isPrimary() ? QStringLiteral("Describe the app in your own words; Nobi drafts every field for you to review.")
                       : QStringLiteral("Adapt the primary listing for this market, with local keywords.");
}

QString ListingScreenModel::linksNotice() const
{
    ListingModel *model = listing();
    if (!model || !model->project() || isLocked())
        return {};
    const QList<ListingFieldKey> missing = missingLinkFields(model->store(), model->project(), model->localeCode());
    if (missing.isEmpty())
        return {};
    QStringList names;
    // The label is copied because remove() edits in place. A label "Support URL" would become
    // "support", and several names are joined with commas before the one word "link".
    for (ListingFieldKey key : missing)
        names.append(QString(FieldCatalog::spec(key).label).remove(QStringLiteral(" URL")).toLower());
    return model->localeCode() + QStringLiteral(" has no ") + names.join(QStringLiteral(", ")) + QStringLiteral(" link. Using the ")
        + model->project()->primaryLocale() + QStringLiteral(" pages is fine with Apple.");
}

QString ListingScreenModel::linksTitle() const
{
    ListingModel *model = listing();
    // Does not depend on whether links are missing: the title is there even while linksNotice() is
    // empty.
    return model && model->project() ? QStringLiteral("Use ") + model->project()->primaryLocale() + QStringLiteral(" links") : QString();
}

bool ListingScreenModel::showsFooter() const
{
    return listing() && listing()->appModel();
}

void ListingScreenModel::setOpen(const QString &rowID)
{
    if (m_open == rowID)
        return;
    m_open = rowID;
    Q_EMIT openChanged();
    // scrollTarget() falls back to m_open, so the state changes with the open row. The stored
    // state is renewed too, which keeps the next announce() from sending the same change again.
    m_state = state();
    Q_EMIT stateChanged();
}

QString ListingScreenModel::fixingRow() const
{
    return listing() ? listing()->fixingRow() : QString();
}

QString ListingScreenModel::scrollTarget() const
{
    // A row being fixed wins over the open one, even when the two differ.
    const QString fixing = fixingRow();
    return fixing.isEmpty() ? m_open : fixing;
}

QString ListingScreenModel::readyText(const ListingGroup &group)
{
    // Only `ok` counts as ready; a card without rows reads "0 of 0 ready".
    const auto ready = std::count_if(group.rows.cbegin(), group.rows.cend(),
                                     [](const ListingRow &row) { return row.status == FieldStatus::ok; });
    return QString::number(ready) + QStringLiteral(" of ") + QString::number(group.rows.size()) + QStringLiteral(" ready");
}

QString ListingScreenModel::statusGlyph(const QString &status)
{
    if (status == QLatin1String("ok"))
        return QStringLiteral("\u2713");
    if (status == QLatin1String("needsWork"))
        return QStringLiteral("!");
    if (status == QLatin1String("missing"))
        return QStringLiteral("\u2013");
    // Whatever matches none of the names above gets the blocking cross, an unknown status
    // included; statusWord() falls through in the same way.
    return QStringLiteral("\u2715");
}

QString ListingScreenModel::statusWord(const QString &status)
{
    if (status == QLatin1String("ok"))
        return QStringLiteral("Ready");
    if (status == QLatin1String("needsWork"))
        return QStringLiteral("Needs work");
    if (status == QLatin1String("missing"))
        return QStringLiteral("Missing");
    return QStringLiteral("Blocking");
}

QString ListingScreenModel::preview(const ListingRow &row, double width, const QFont &font)
{
    // The view lays out and elides whatever it is given, shaping every character: after each save of
    // a long description that was most of the save's work. Character advances (no shaping) find where
    // the text is past the width with room to spare for kerning and ligatures; a surrogate pair or a
    // mark counts as nothing, which only keeps more. A surrogate pair stays whole.
    const QFontMetricsF metrics(font);
    // With width 200 and a font height of 16 the limit is 250 + 32 = 282. At 7 per character, 40
    // characters reach 280 and the 41st reaches 287, so 41 are kept.
    const double enough = width * 1.25 + metrics.height() * 2;
    qsizetype end = std::min(row.value.size(), previewLength);
    double advance = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = row.value.at(i);
        if (!c.isSurrogate())
            advance += metrics.horizontalAdvance(c);
        if (advance > enough) {
            end = i + 1;
            break;
        }
    }
    // Surrogates add no advance, so it is normally the length limit that splits a pair. With one
    // at indexes 599 and 600, `end` drops from 600 to 599 and the whole pair is left out. Text
    // that was not cut is left as it is.
    if (end < row.value.size() && end > 0 && row.value.at(end - 1).isHighSurrogate())
        --end;
    QString text = row.value.left(end);
    // The pair goes first so that it becomes one space; replacing the single characters first
    // would leave two. Working after the cut limits these passes to the shortened copy.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The Unicode line and paragraph separators also break a line in Qt's text layout.
    text.replace(QChar(0x2028), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    return text;
}

bool ListingScreenModel::previewMuted(const ListingRow &row)
{
    // Goes by the text, not the status, so it relies on the wording the rows use for absent
    // values. The space after "Not" keeps a value such as "Notes" from matching.
    return row.value == QLatin1String("Empty") || row.value.startsWith(QLatin1String("Not "));
}

void ListingScreenModel::toggle(const QString &rowID)
{
    setOpen(m_open == rowID ? QString() : rowID);
}

void ListingScreenModel::runAssistant()
{
    if (!m_app)
        return;
    // The primary locale is written in the assistant's fill flow; other locales are handled on the
    // languages screen.
    if (isPrimary())
        m_app->setFlow(AssistantFlow::fill);
    else
        m_app->navigate(Screen::languages);
}

void ListingScreenModel::useLinks()
{
    ListingModel *model = listing();
    if (!model || !model->project())
        return;
    // Nothing is announced here: the notice and the cards follow when the application or the
    // listing signals the change.
    copyLinksFromPrimary(model->store(), model->project(), model->localeCode());
}

void ListingScreenModel::signIn()
{
    if (m_app)
        m_app->setShowSignIn(true);
}

void ListingScreenModel::appeared()
{
    ListingModel *model = listing();
    if (!model)
        return;
    // m_app needs no check of its own, since listing() is null without it.
    model->store().setUndoManager(m_app->undoManager());
    // Checked once the page is on screen: starting the requests is no part of building it.
    runAfterNextFrame(this, [this] { checkLinks(); });
}

QCoro::Task<> ListingScreenModel::checkLinks()
{
    // Nothing is read after the co_await, so this coroutine does not need the screen model to
    // outlive the wait. Without a listing it finishes at once.
    if (const QPointer<ListingModel> model = listing())
        co_await model->checkLinks();
}
