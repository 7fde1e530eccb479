/*
 * Turns the state of the app, its open project and its connection into the values the window's
 * sidebar, top bar, menus and placeholder show. Signals from AppModel, the assistant session and
 * the connection mostly lead to announce(), which builds fresh snapshots (Content, Menus, the
 * navigation rows), compares them with the kept ones and signals what differs. What the user picks
 * goes the other way, into AppModel or the connection, and comes back as their signals. The
 * getters share guards: syncShown() or linkedOpenProject() being true means that the app, project
 * and connection pointers are there. A timer runs while the sync text is on screen, since its
 * relative time ages without a signal.
 */
#include "shell/ShellModel.h"
#include "shell/NavGroupList.h"

#include "app/AppModel.h"
#include "app/Fixtures.h"
#include "app/LocaleNames.h"
#include "settings/Feedback.h"

#include "AppPaths.h"
#include "HexColor.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"
#include "VersionLocks.h"
#include "app/ConnectionLink.h"
#include "app/ConnectionModel.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// One day, 24 × 3,600 seconds: the age past which syncStale() calls the last import stale.
constexpr double staleAfterSeconds = 86'400;

// The path is appended as it stands, so it brings its own leading slash, as "/#faq" and "/score"
// do. The base must be a string literal macro, as QStringLiteral takes nothing else.
QString websitePage(const QString &pathAndFragment)
{
    return QStringLiteral(VELMO_WEBSITE_URL) + pathAndFragment;
}

// The contact page for one feedback kind, with the running version and system version.
QString feedbackURL(Feedback::Kind kind)
{
    // Fully encoded, so that spaces and special characters in the address stay percent-escapes in
    // the plain string a menu item carries.
    return Feedback::url(kind).toString(QUrl::FullyEncoded);
}

HelpMenuItem menuItem(const QString &title, const QString &url)
{
    return {.title = title, .url = url, .divider = false};
}

// Title and address are empty here, so a view has to look at `divider` before it treats an entry
// as something to click.
HelpMenuItem menuDivider()
{
    return {.title = QString(), .url = QString(), .divider = true};
}

QString badgeStyleName(Fixtures::BadgeStyle style)
{
    // No default case, so that compilers which check enum switches point here when a style is
    // added. The empty string after the switch covers a value outside the enum.
    switch (style) {
    case Fixtures::BadgeStyle::action:
        return QStringLiteral("action");
    case Fixtures::BadgeStyle::todo:
        return QStringLiteral("todo");
    case Fixtures::BadgeStyle::info:
        return QStringLiteral("info");
    case Fixtures::BadgeStyle::dot:
        return QStringLiteral("dot");
    }
    return {};
}

} // namespace

// Starts without an app: the getters answer with empty or hidden values until setApp() hands one
// over. The application object must exist by now, because its arguments are read here.
ShellModel::ShellModel(QObject *parent)
    : ShellModel(nullptr, QCoreApplication::arguments(), parent)
{
}

ShellModel::ShellModel(AppModel *app, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_plainSidebar(arguments.contains(QStringLiteral("-demo")))
    , m_tick(new QTimer(this))
    , m_navList(new NavGroupList(this))
{
    m_tick->setInterval(tickMs);
    // Content alone: as time passes, the words of the sync text and its staleness change, but no
    // badge or menu entry does. followClock() decides when the timer runs.
    connect(m_tick, &QTimer::timeout, this, [this] { announce(true, false, false); });
    // Last in the constructor, because setApp() reaches the timer through followClock() and the
    // row list through setNav(); both have to be set up first.
    setApp(app);
}

// Moves the model from one app to another: the old app's signals are cut, the new one's connected,
// then everything is built again and sent out. A null app is allowed and leaves the empty forms of
// content, menus and rows.
void ShellModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app) {
        // The assistant session and the connection are senders of their own, so cutting the app's
        // signals leaves theirs connected; without the next lines the old app's session would go
        // on refreshing this model.
        disconnect(m_app, nullptr, this, nullptr);
        disconnect(&m_app->assistantSession(), nullptr, this, nullptr);
        if (auto *connection = dynamic_cast<ConnectionModel *>(m_app->connection()))
            disconnect(connection, nullptr, this, nullptr);
    }
    m_app = app;
    if (m_app) {
        const auto changed = [this] { announce(true, true, true); };
        // m_beforeSettings holds the last section other than settings, for the ways back out of
        // it. Starting on settings leaves it as it was. From audit to settings, it still says
        // audit.
        if (m_app->screen() != Screen::settings)
            m_beforeSettings = m_app->screen();
        connect(m_app, &AppModel::screenChanged, this, [this] {
            if (m_app->screen() != Screen::settings)
                m_beforeSettings = m_app->screen();
            // Stored before the signals below go out, so that whatever they run already finds the
            // new section's content in m_content.
            m_content = content();
            // The window's layout for the section first (the sidebar shown or not), so that its
            // page is built at the width it is shown at rather than laid out again at once.
            Q_EMIT layoutChanged();
            Q_EMIT contentChanged();
            // The section decides whether the sync pill shows, and with it whether a running
            // download has progress to show.
            followDownloads();
            Q_EMIT hintChanged();
            // A folded group shows the row of the section on screen.
            if (!foldedGroups().isEmpty())
                setNav(navShape());
        });
        connect(m_app, &AppModel::projectChanged, this, changed);
        // Sent with `projectDataChanged` by every save; only the app switcher names the projects.
        connect(m_app, &AppModel::projectsChanged, this, [this] { announce(false, false, true); });
        connect(m_app, &AppModel::projectDataChanged, this, changed);
        connect(m_app, &AppModel::listingLocaleChanged, this, changed);
        // The assistant pill steps aside while a conversation is open.
        connect(&m_app->assistantSession(), &AssistantSession::threadChanged, this,
                [this] { announce(true, false, false); });
        // A refresh starts, ends or fails without a save: the pill, its notice and the switcher follow.
        if (auto *connection = dynamic_cast<ConnectionModel *>(m_app->connection())) {
            // The menus are included because the switcher's refresh entry changes its title and is
            // disabled while an import runs. Rows and badges are left alone.
            const auto followConnection = [this] { announce(true, false, true); };
            connect(connection, &ConnectionModel::importingAppIDChanged, this, followConnection);
            connect(connection, &ConnectionModel::isConnectedChanged, this, followConnection);
            connect(connection, &ConnectionModel::importStateChanged, this, followConnection);
            connect(connection, &ConnectionModel::downloadsChanged, this, [this] {
                followDownloads();
                // Their end may leave a sentence for the notice.
                announce(true, false, false);
            });
        }
    }
    // Unlike announce(), this compares nothing: the new app's values are sent out even where they
    // equal the old ones. Content and menus are both stored before the first of these signals.
    m_content = content();
    m_menus = menus();
    followClock();
    followDownloads();
    Q_EMIT appChanged();
    Q_EMIT contentChanged();
    setNav(navShape());
    Q_EMIT menusChanged();
    Q_EMIT layoutChanged();
}

// Builds everything `contentChanged` stands for into one comparable value. A new getter that
// relies on that signal needs a field here, or announce() sees no difference when it changes. The
// initializers must keep the order in which Content declares its fields.
ShellModel::Content ShellModel::content() const
{
    return Content{
        .screenName = screenName(),
        .screenPage = screenPage(),
        .screenTitle = screenTitle(),
        .breadcrumbName = breadcrumbName(),
        .appItemsShown = appItemsShown(),
        .pendingCount = pendingCount(),
        .pendingShown = pendingShown(),
        .versionTexts = versionTexts(),
        .versionShown = versionShown(),
        .versionHelp = versionHelp(),
        .syncShown = syncShown(),
        .syncImporting = syncImporting(),
        .syncStale = syncStale(),
        .syncText = syncText(),
        .syncNotice = syncNotice(),
        .canRetrySync = canRetrySync(),
        .askShown = askShown(),
        .appIconSource = appIconSource(),
        .appHasIconData = appHasIconData(),
        .placeholderCaption = placeholderCaption(),
        .placeholderNote = placeholderNote(),
    };
}

// Kept apart from content() because these lists walk the projects and locales; the timer's tick
// refreshes the content without building them again.
ShellModel::Menus ShellModel::menus() const
{
    return Menus{
        .switcherEntries = switcherEntries(),
        .switcherAccessibleName = switcherAccessibleName(),
        .localeItems = localeItems(),
    };
}

// Sends `navChanged` without comparing; announce() does the comparing before it calls. The list
// updates group by group while the titles and their order hold, and resets otherwise.
void ShellModel::setNav(QList<NavGroupItem> shape)
{
    m_navList->setGroups(std::move(shape));
    Q_EMIT navChanged();
}

// The rows as the list keeps them, with `active` cleared, so that moving to another section does
// not count as a change of shape. With no group folded, going from audit to preview gives an equal
// shape and the delegates stay. The mark of the current section therefore can't be read from the
// list's rows.
QList<NavGroupItem> ShellModel::navShape() const
{
    QList<NavGroupItem> groups = navGroups();
    for (NavGroupItem &group : groups) {
        for (NavRowItem &row : group.rows)
            row.active = false;
    }
    return groups;
}

// Builds the asked parts again and signals those that differ from what was last sent. Each new
// value is stored before its signal, so that a slot reading back sees it. The flags let a caller
// skip parts its event can't touch.
void ShellModel::announce(bool withContent, bool withNav, bool withMenus)
{
    if (withContent) {
        if (Content now = content(); now != m_content) {
            m_content = std::move(now);
            Q_EMIT contentChanged();
        }
        // Run even when the content is equal: a download's count is not part of Content, so it can
        // move while nothing else does.
        followClock();
        followDownloads();
    }
    if (withNav) {
        // The list itself is the record of what was last sent, so no second copy of the rows has
        // to be kept in step.
        if (QList<NavGroupItem> now = navShape(); now != m_navList->values())
            setNav(std::move(now));
    }
    if (withMenus) {
        if (Menus now = menus(); now != m_menus) {
            m_menus = std::move(now);
            Q_EMIT menusChanged();
        }
    }
}

void ShellModel::setWidth(double width)
{
    // An item not laid out yet is no wide at all: the layout keeps its width until it is.
    if (width <= 0 || width == m_width)
        return;
    // Both forms depend on the width, so they are read before m_width changes; comparing them
    // afterwards shows whether a threshold was crossed.
    const bool wasCompact = compactSidebar();
    const bool wasCompactLayout = compactLayout();
    m_width = width;
    Q_EMIT layoutChanged();
    // The version pill's text follows the compact layout.
    if (wasCompactLayout != compactLayout()) {
        m_content = content();
        Q_EMIT contentChanged();
    }
    Q_EMIT hintChanged();
    // The compact form shows every row of a folded group.
    if (wasCompact != compactSidebar() && !foldedGroups().isEmpty())
        setNav(navShape());
    // The compact rows go away with the compact form; no hint outlives its row.
    if (wasCompact && !compactSidebar())
        setHint(std::nullopt);
}

bool ShellModel::sidebarShown() const
{
    // No assistant conversation is held by the model yet, so only the section decides.
    return m_app && Sections::needsApp(m_app->screen());
}

double ShellModel::sidebarWidth() const
{
    if (!sidebarShown())
        return 0;
    return compactSidebar() ? 98 : 262;
}

// --- sidebar ------------------------------------------------------------------------------------

QString ShellModel::foldedRaw() const
{
    // Folding is stored as one string of group titles joined by "|". Without an app or its
    // settings it reads as empty, which means that no group is folded.
    if (!m_app || !m_app->settings())
        return {};
    return m_app->settings()->value(Settings::sidebarFoldedKey, QString()).toString();
}

QStringList ShellModel::foldedGroups() const
{
    // Empty parts are skipped, because splitting an empty string would otherwise give one empty
    // title. "A||B|A" reads as A and B.
    QStringList titles = foldedRaw().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    titles.removeDuplicates();
    return titles;
}

// Titles are sorted so that the same set is stored as the same text, whatever order the groups
// were folded in. "|" separates them, so a title must not contain it. Without settings there is
// nowhere to keep the folding, and nothing changes.
void ShellModel::setFoldedGroups(QStringList titles)
{
    if (!m_app || !m_app->settings())
        return;
    // Plain code-point order, case-sensitive, as the stored form wants.
    std::sort(titles.begin(), titles.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    m_app->settings()->setValue(Settings::sidebarFoldedKey, titles.join(QLatin1Char('|')));
    setNav(navShape());
}

// Starts from the stored titles rather than from the groups on screen, so a stored title that no
// current group bears is written back with the others.
void ShellModel::toggleGroup(const QString &title)
{
    QStringList folded = foldedGroups();
    if (folded.contains(title))
        folded.removeAll(title);
    else
        folded.append(title);
    setFoldedGroups(folded);
}

void ShellModel::showSection(Sections::Screen screen)
{
    if (m_app)
        m_app->navigate(screen);
}

// Builds the groups with their rows, badges and texts, current section marked. Say a folded group
// has sections A, B and C, A is on screen and B has an action badge: in the full sidebar its only
// row is A, and its dot is on because of B. The compact form gets A, B and C.
QList<NavGroupItem> ShellModel::navGroups() const
{
    QList<NavGroupItem> groups;
    if (!m_app)
        return groups;
    const QStringList folded = foldedGroups();
    const Screen current = m_app->screen();
    const bool compact = compactSidebar();
    for (const ScreenGroup &group : screenGroups()) {
        // A group without a title can't be folded: folding is stored by title, and there would be
        // no header to open it again.
        const bool isFolded = group.title && folded.contains(*group.title);
        bool actionInside = false;
        QList<NavRowItem> rows;
        for (Screen screen : group.screens) {
            // Looked up before the fold may skip the row, so that an action badge on a hidden row
            // still reaches the group's dot.
            const std::optional<Fixtures::Badge> badge = m_app->sidebarDetail(screen);
            if (badge && badge->style == Fixtures::BadgeStyle::action)
                actionInside = true;
            if (isFolded && !compact && screen != current)
                continue;
            // Counting implies that there is a badge, which lets `compactDot` below read its style
            // without another check. A badge with empty text counts too; just "0" does not.
            const bool counts = badge && badge->text != QStringLiteral("0");
            const QString title = Sections::title(screen);
            rows.append(NavRowItem{
                .screen = screen,
                .name = rawValue(screen),
                .title = title,
                .glyph = Sections::glyph(screen),
                .active = screen == current,
                .badgeText = badge ? badge->text : QString(),
                .badgeStyle = badge ? badgeStyleName(badge->style) : QString(),
                // "0" draws no pill and no dot, though the tooltip still names it.
                .badgeShown = counts,
                .compactDot = counts
                              && (badge->style == Fixtures::BadgeStyle::action || badge->style == Fixtures::BadgeStyle::todo),
                .tooltip = badge ? title + QStringLiteral(" · ") + badge->text : QString(),
            });
        }
        const QString title = group.title.value_or(QString());
        groups.append(NavGroupItem{
            .title = title,
            .header = title.toUpper(),
            .folded = isFolded,
            .dot = isFolded && actionInside,
            .tooltip = title.isEmpty()
                           ? QString()
                           : (isFolded ? QStringLiteral("Show ") : QStringLiteral("Fold ")) + title.toLower(),
            .accessibleName = title.isEmpty() ? QString()
                                              : title + QStringLiteral(", ")
                                                    + (isFolded ? QStringLiteral("folded") : QStringLiteral("open")),
            .rows = rows,
        });
    }
    return groups;
}

ProjectRecord *ShellModel::openProject() const
{
    return m_app ? m_app->project() : nullptr;
}

// When this is true, the app, the open project, its store ID and the connection are all present,
// so callers use those pointers without checking them again.
bool ShellModel::linkedOpenProject() const
{
    ProjectRecord *project = openProject();
    return project && project->ascAppID().has_value() && m_app->connection();
}

// The order matters, because chooseSwitcherEntry() finds the project by the entry's index. With
// three projects, 0 to 2 are the projects; a linked open project then has a divider at 3, refresh
// at 4, a divider at 5 and "All apps" at 6. Without the link, the divider is at 3 and "All apps"
// at 4.
QList<SwitcherEntry> ShellModel::switcherEntries() const
{
    QList<SwitcherEntry> entries;
    if (!m_app)
        return entries;
    ProjectRecord *open = openProject();
    const auto entry = [](const QString &kind, const QString &title, bool enabled) {
        return SwitcherEntry{.kind = kind, .title = title, .enabled = enabled};
    };
    for (ProjectRecord *project : m_app->projects()) {
        const bool isOpen = open && open->id() == project->id();
        entries.append(entry(QStringLiteral("project"),
                             isOpen ? QStringLiteral("✓ ") + project->name() : project->name(), true));
    }
    if (linkedOpenProject()) {
        ConnectionLink *connection = m_app->connection();
        const bool importing = connection->isImporting(open);
        entries.append(entry(QStringLiteral("divider"), QString(), false));
        // Stays in the menu but disabled while an import runs or the connection is off, so the
        // entries below keep their places.
        entries.append(entry(QStringLiteral("refresh"),
                             importing ? QStringLiteral("Refreshing…") : QStringLiteral("Refresh from App Store Connect"),
                             connection->isConnected() && !importing));
    }
    entries.append(entry(QStringLiteral("divider"), QString(), false));
    entries.append(entry(QStringLiteral("allApps"), QStringLiteral("All apps"), true));
    return entries;
}

QString ShellModel::switcherAccessibleName() const
{
    return m_app ? QStringLiteral("Switch app, current ") + m_app->openAppSummary().name : QString();
}

void ShellModel::chooseSwitcherEntry(int index)
{
    if (!m_app)
        return;
    // Built afresh, so the index is judged against the present entries. One out of range does
    // nothing, and neither does a divider, whose kind matches no branch below.
    const QList<SwitcherEntry> entries = switcherEntries();
    if (index < 0 || index >= entries.size())
        return;
    const SwitcherEntry &entry = entries.at(index);
    const QString &kind = entry.kind;
    if (kind == QStringLiteral("project")) {
        // Projects come first in the menu, in the same order.
        ProjectRecord *project = m_app->projects().value(index);
        m_app->openProject(project);
        // The setter, not navigate: choosing a project always lands on its audit.
        m_app->setScreen(Screen::audit);
    } else if (kind == QStringLiteral("refresh")) {
        // A refresh entry exists just for a linked project, so the connection is there. `enabled`
        // is checked again because a call can name a disabled entry.
        if (entry.enabled)
            m_app->connection()->reimport(openProject());
    } else if (kind == QStringLiteral("allApps")) {
        m_app->navigate(Screen::home);
    }
}

void ShellModel::setHint(const std::optional<SidebarHint> &hint)
{
    if (m_hint == hint)
        return;
    m_hint = hint;
    Q_EMIT hintChanged();
}

// Hints belong to the compact sidebar, whose rows have no room for titles; in the full one a hover
// does nothing. A badge of "0" gives a hint without detail.
void ShellModel::hoverRow(Sections::Screen screen, const QRectF &frame)
{
    if (!m_app || !compactSidebar())
        return;
    const std::optional<Fixtures::Badge> badge = m_app->sidebarDetail(screen);
    SidebarHint hint{
        .title = Sections::title(screen),
        .detail = badge && badge->text != QStringLiteral("0") ? std::optional<QString>(badge->text) : std::nullopt,
        .warn = badge && badge->style == Fixtures::BadgeStyle::action,
        .frame = frame,
    };
    setHint(hint);
}

void ShellModel::leaveRow()
{
    setHint(std::nullopt);
}

// --- top bar ------------------------------------------------------------------------------------

QString ShellModel::screenName() const
{
    return m_app ? rawValue(m_app->screen()) : QString();
}

QUrl ShellModel::screenPage() const
{
    return m_app ? Sections::pageUrl(m_app->screen()) : QUrl();
}

// Steps through the rows as the list holds them, across group borders and past the rows folding
// hides. It stops at the ends rather than wrapping: in A, B, C, one step on from C is C.
QString ShellModel::neighbourRow(const QString &name, int step) const
{
    QStringList shown;
    for (const NavGroupItem &group : m_navList->values()) {
        for (const NavRowItem &row : group.rows)
            shown.append(row.name);
    }
    const qsizetype at = shown.indexOf(name);
    // A row not in the list, such as one inside a folded group, has no neighbour and gets its own
    // name back. Past this point the list has at least one row, so the clamp's bounds are in
    // order.
    if (at < 0)
        return name;
    return shown.at(std::clamp<qsizetype>(at + step, 0, shown.size() - 1));
}

// A name that matches no section is ignored.
void ShellModel::showSectionNamed(const QString &raw)
{
    if (const std::optional<Screen> screen = fromRaw<Screen>(raw))
        showSection(*screen);
}

QString ShellModel::sectionTitle(const QString &raw)
{
    const std::optional<Screen> screen = fromRaw<Screen>(raw);
    return screen ? Sections::title(*screen) : QString();
}

QString ShellModel::screenTitle() const
{
    return m_app ? Sections::title(m_app->screen()) : QString();
}

QString ShellModel::breadcrumbName() const
{
    // Home stands alone: its title already names all apps.
    if (!m_app || m_app->screen() == Screen::home)
        return {};
    return m_app->openAppSummary().name;
}

bool ShellModel::breadcrumbLeadsBack() const
{
    return m_app && m_app->screen() == Screen::settings && !breadcrumbName().isEmpty();
}

QString ShellModel::breadcrumbHelp() const
{
    return breadcrumbLeadsBack() ? QStringLiteral("Back to ") + breadcrumbName() : QString();
}

QString ShellModel::settingsHelp() const
{
    if (m_app && m_app->screen() == Screen::settings)
        return QStringLiteral("Back to ") + Sections::title(m_beforeSettings);
    return Sections::title(Screen::settings);
}

void ShellModel::toggleSettings()
{
    if (!m_app)
        return;
    m_app->navigate(m_app->screen() == Screen::settings ? m_beforeSettings : Screen::settings);
}

// Differs from toggleSettings() when settings was opened from a section that needs no app: coming
// from home, the toggle returns to home, while this goes to the audit, since the breadcrumb names
// an app.
void ShellModel::backToApp()
{
    if (m_app)
        m_app->navigate(Sections::needsApp(m_beforeSettings) ? m_beforeSettings : Screen::audit);
}

bool ShellModel::appItemsShown() const
{
    return m_app && Sections::needsApp(m_app->screen());
}

QList<LocaleMenuItem> ShellModel::localeItems() const
{
    QList<LocaleMenuItem> items;
    ProjectRecord *project = openProject();
    if (!project)
        return items;
    // The primary locale first, the others by code.
    QStringList others;
    for (LocaleRecord *locale : project->locales()) {
        // Left out here because it is put in front below; otherwise it would be listed twice. With
        // en-US as primary, fr-FR and de-DE come out as en-US, de-DE, fr-FR.
        if (locale->code() != project->primaryLocale())
            others.append(locale->code());
    }
    others.sort();
    QStringList codes{project->primaryLocale()};
    codes.append(others);
    for (const QString &code : std::as_const(codes)) {
        QString text = code;
        // The marks go into the text alone; `code` stays bare, because chooseLocale() hands it on
        // as the listing locale.
        if (code == m_app->listingLocale())
            text.prepend(QStringLiteral("✓ "));
        if (code == project->primaryLocale())
            text.append(QStringLiteral("  · primary"));
        items.append(LocaleMenuItem{.code = code, .text = text});
    }
    return items;
}

void ShellModel::chooseLocale(const QString &code)
{
    if (m_app && openProject())
        m_app->setListingLocale(code);
}

// The count of changes that can be sent, remembered per project and store revision: one content()
// can ask for it twice, and the timer asks again at each tick. A change must move the store's
// revision to be counted anew.
int ShellModel::pendingCount() const
{
    ProjectRecord *project = openProject();
    if (!project || !m_app->store())
        return 0;
    const qint64 revision = m_app->store()->revision();
    if (m_pending.project == project->id() && m_pending.revision == revision)
        return m_pending.count;
    const QList<PendingChange> changes = m_app->pendingChanges(project);
    // A change with a lock reason can't be sent and is left out; an empty reason counts as none.
    // Of five changes, two with a reason, three are counted.
    const int count = int(std::count_if(changes.begin(), changes.end(), [](const PendingChange &change) {
        return !change.lockedReason || change.lockedReason->isEmpty();
    }));
    m_pending = PendingCount{project->id(), revision, count};
    return count;
}

bool ShellModel::pendingShown() const
{
    return appItemsShown() && m_app->screen() != Screen::preview && pendingCount() > 0;
}

// Longest to shortest. Three changes read "↑ 3 changes to send →" at level 0, "↑ 3 to send" at
// level 1 and "↑ 3" at the others.
QString ShellModel::pendingTextFor(int count, int level)
{
    const QString number = QString::number(count);
    switch (level) {
    case 0:
        return QStringLiteral("↑ ") + number + (count == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"))
               + QStringLiteral(" to send →");
    case 1:
        return QStringLiteral("↑ ") + number + QStringLiteral(" to send");
    default:
        return QStringLiteral("↑ ") + number;
    }
}

bool ShellModel::versionShown() const
{
    ProjectRecord *project = openProject();
    if (!appItemsShown() || m_app->screen() == Screen::updates || !project || !project->ascAppID())
        return false;
    return project->ascVersionEditable() || VersionLocks::hasUnpushedVersion(*project);
}

// The level shortens the text: an unpushed 2.1 reads "2.1 · on this computer, not pushed" at 0,
// "2.1 · local" at 1 and "2.1" from 2 on. The compact layout gives the bare number at each level,
// which is why setWidth() rebuilds the content when that layout changes.
QString ShellModel::versionText(int level) const
{
    ProjectRecord *project = openProject();
    if (!project)
        return {};
    const QString working = VersionLocks::workingVersion(*project);
    if (level >= 2 || compactLayout())
        return working;
    if (!VersionLocks::hasUnpushedVersion(*project))
        return project->version() + QStringLiteral(" · in progress");
    return working + (level == 1 ? QStringLiteral(" · local") : QStringLiteral(" · on this computer, not pushed"));
}

QString ShellModel::versionHelp() const
{
    ProjectRecord *project = openProject();
    if (!project)
        return {};
    if (VersionLocks::hasUnpushedVersion(*project))
        return QStringLiteral("Version ") + VersionLocks::workingVersion(*project)
               + QStringLiteral(" exists only on this computer. Open Updates to push it.");
    return QStringLiteral("See everything version ") + project->version() + QStringLiteral(" sends to App Review");
}

// The guard of the sync getters: when true, the app, the open project and a connected connection
// exist, and they use all three unchecked.
bool ShellModel::syncShown() const
{
    return appItemsShown() && linkedOpenProject() && m_app->connection()->isConnected();
}

bool ShellModel::syncImporting() const
{
    return syncShown() && m_app->connection()->isImporting(openProject());
}

// A project never imported counts as stale, one being imported does not. Fractions of a second
// count: 86,400.5 seconds is stale already.
bool ShellModel::syncStale() const
{
    if (!syncShown() || syncImporting())
        return false;
    const std::optional<QDateTime> last = openProject()->lastImportedAt();
    if (!last)
        return true;
    const QDateTime now = m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTimeUtc();
    // Exactly one day is still fresh.
    return double(last->msecsTo(now)) / 1000.0 > staleAfterSeconds;
}

QString ShellModel::syncText() const
{
    if (!syncShown())
        return {};
    if (syncImporting())
        return QStringLiteral("Refreshing app data…");
    const std::optional<QDateTime> last = openProject()->lastImportedAt();
    if (!last)
        return QStringLiteral("Refresh app data");
    // The same clock as in syncStale(), so that the relative time and the stale wording below are
    // judged by the same time source.
    const QDateTime now = m_app->clock() ? m_app->clock()->now() : QDateTime::currentDateTimeUtc();
    const QString relative = LocaleNames::relativeDate(*last, now);
    if (syncStale())
        return QStringLiteral("App data from ") + relative + QStringLiteral(" · Refresh");
    return QStringLiteral("App data synced ") + relative;
}

// An import hides the download's progress, because the pill says "Refreshing app data…" meanwhile.
std::optional<DownloadProgress> ShellModel::openDownload() const
{
    if (!syncShown() || syncImporting())
        return std::nullopt;
    return m_app->connection()->downloadProgress(openProject());
}

// Progress has a signal of its own, so that a count moving from 12 to 13 does not make everything
// bound to the content read again.
void ShellModel::followDownloads()
{
    std::optional<DownloadProgress> now = openDownload();
    if (now == m_syncDownload)
        return;
    m_syncDownload = now;
    Q_EMIT syncProgressChanged();
}

QString ShellModel::syncProgressText() const
{
    return syncProgressTexts().value(0);
}

// Longest to shortest, for 12 of 40: "Downloading screenshots · 12 of 40", "Downloading 12 of 40",
// "12 of 40". Empty without a download, and syncProgressText() then gives an empty string.
QStringList ShellModel::syncProgressTexts() const
{
    if (!m_syncDownload)
        return {};
    const QString count =
        QString::number(m_syncDownload->done) + QStringLiteral(" of ") + QString::number(m_syncDownload->total);
    return {QStringLiteral("Downloading screenshots · ") + count, QStringLiteral("Downloading ") + count, count};
}

double ShellModel::syncFraction() const
{
    if (!m_syncDownload)
        return 0;
    // A total of 0 is taken as 1 to avoid dividing by zero, and the clamp holds a count above its
    // total at 1. 12 of 40 gives 0.3.
    return std::clamp(double(m_syncDownload->done) / double(std::max(m_syncDownload->total, 1)), 0.0, 1.0);
}

void ShellModel::refreshApp()
{
    if (syncShown() && !syncImporting())
        m_app->connection()->reimport(openProject());
}

// A failed refresh comes before a failed screenshot download; the second is asked for when there
// is no first.
QString ShellModel::failureOfOpenProject() const
{
    if (!appItemsShown() || !linkedOpenProject())
        return {};
    ConnectionLink *connection = m_app->connection();
    const QString read = connection->refreshFailure(openProject());
    return read.isEmpty() ? connection->downloadFailure(openProject()) : read;
}

// Dismissal goes by the sentence: the one dismissed stays hidden while it is remembered, and a
// failure worded differently shows again.
QString ShellModel::syncNotice() const
{
    const QString failure = failureOfOpenProject();
    return failure == m_dismissedNotice ? QString() : failure;
}

void ShellModel::dismissSyncNotice()
{
    // Remembered first, then announced, so that the content is built with the notice already
    // empty.
    m_dismissedNotice = failureOfOpenProject();
    announce(true, false, false);
}

void ShellModel::followClock()
{
    const bool ticks = syncShown() && !syncImporting();
    // Started just when idle, because starting a running QTimer begins its interval again:
    // announce() comes here after each content refresh, and frequent ones would keep putting the
    // tick off.
    if (ticks && !m_tick->isActive())
        m_tick->start();
    else if (!ticks)
        m_tick->stop();
}

bool ShellModel::askShown() const
{
    // Absent while a conversation is open: the pill and Ctrl+K open the general one.
    return appItemsShown() && openProject() != nullptr && !m_app->assistantSession().thread();
}

// Checks for itself whether the pill would show, so that a call while a conversation is open
// leaves that conversation alone.
void ShellModel::askNobi()
{
    if (askShown())
        m_app->openGeneralThread();
}

QString ShellModel::askText(int level) const
{
    return level >= 2 ? QStringLiteral("✦") : QStringLiteral("✦ Ask Nobi");
}

QList<HelpMenuItem> ShellModel::helpItems()
{
    return {
        menuItem(QStringLiteral("Questions and answers"), websitePage(QStringLiteral("/#faq"))),
        menuItem(QStringLiteral("How the ASO score works"), websitePage(QStringLiteral("/score"))),
        menuItem(QStringLiteral("What Velmo can't do"), websitePage(QStringLiteral("/limits"))),
        menuItem(QStringLiteral("What's new"), websitePage(QStringLiteral("/changelog"))),
        menuDivider(),
        menuItem(QStringLiteral("Report a bug…"), feedbackURL(Feedback::Kind::bug)),
        menuItem(QStringLiteral("Request a feature…"), feedbackURL(Feedback::Kind::feature)),
        menuItem(QStringLiteral("Contact support…"), feedbackURL(Feedback::Kind::question)),
    };
}

// The same entries and addresses as helpItems(), in title case and partly with the app's name; a
// page added or moved has to change in both.
QList<HelpMenuItem> ShellModel::helpMenuItems()
{
    return {
        menuItem(QStringLiteral("Velmo Questions and Answers"), websitePage(QStringLiteral("/#faq"))),
        menuItem(QStringLiteral("How the ASO Score Works"), websitePage(QStringLiteral("/score"))),
        menuItem(QStringLiteral("What Velmo Can't Do"), websitePage(QStringLiteral("/limits"))),
        menuItem(QStringLiteral("What's New in Velmo"), websitePage(QStringLiteral("/changelog"))),
        menuDivider(),
        menuItem(QStringLiteral("Report a Bug…"), feedbackURL(Feedback::Kind::bug)),
        menuItem(QStringLiteral("Request a Feature…"), feedbackURL(Feedback::Kind::feature)),
        menuItem(QStringLiteral("Contact Support…"), feedbackURL(Feedback::Kind::question)),
    };
}

bool ShellModel::checkForUpdatesShown() const
{
    return m_app && m_app->updateCheckOffered();
}

// The lower bounds belong to their band: 90 is "success", 89 and 60 are "warning", 59 is "danger".
QString ShellModel::readinessBand(int readiness)
{
    if (readiness >= 90)
        return QStringLiteral("success");
    if (readiness >= 60)
        return QStringLiteral("warning");
    return QStringLiteral("danger");
}

QString ShellModel::appIconSource() const
{
    if (!m_app)
        return {};
    const AppSummary summary = m_app->openAppSummary();
    if (!summary.iconData)
        return {};
    // Decoded once per icon, not on every read.
    if (!m_icon || m_icon->bytes != *summary.iconData) {
        // The picture is decoded just to learn whether it can be; the original bytes go into the
        // data URL. Bytes that don't decode are remembered with an empty source, so they aren't
        // tried again on the next read.
        const bool decodes = !QImage::fromData(*summary.iconData).isNull();
        m_icon = IconSource{
            .bytes = *summary.iconData,
            .source = decodes ? QStringLiteral("data:image;base64,") + QString::fromLatin1(summary.iconData->toBase64())
                              : QString(),
        };
    }
    return m_icon->source;
}

// True for bytes that don't decode as well, so that together with an empty appIconSource() a view
// can tell an unreadable icon from none.
bool ShellModel::appHasIconData() const
{
    return m_app && m_app->openAppSummary().iconData.has_value();
}

bool ShellModel::storeMissing() const
{
    return m_app && !m_app->store();
}

QString ShellModel::placeholderCaption() const
{
    if (storeMissing())
        return screenTitle() + QStringLiteral(" · project store unavailable");
    return screenTitle() + QStringLiteral(" · no app open");
}

QString ShellModel::placeholderNote() const
{
    if (!storeMissing())
        return QStringLiteral("Open an app to see its ") + screenTitle()
            + QStringLiteral(". Pick one in All apps, or start a new one there.");
    const QString failed = QStringLiteral("Velmo couldn't open its project store, so your apps can't be shown.");
    const AppPaths *paths = m_app->services().paths;
    if (!paths)
        return failed;
    // The note is Markdown: the path goes in a code span whose fence no run of backticks in it closes.
    const QString path = paths->storeFile();
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : path) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // Without backticks in the path the fence is one long; a path with two in a row gets three.
    // The inner spaces keep a backtick at either end of the path from joining the fence, and
    // Markdown drops them when it shows the span.
    const QString fence(longest + 1, u'`');
    return failed + QStringLiteral(" Its file is ") + fence + u' ' + path + u' ' + fence
        + QStringLiteral(": check that its folder can be written to, then start Velmo again.");
}

ShellTexts ShellModel::texts()
{
    return {
        .help = QStringLiteral("Help and feedback"),
        .pendingHelp = QStringLiteral(
            "Saved on this computer, not in App Store Connect yet. Open Preview & apply to check and send them."),
        .syncHelp = QStringLiteral("Re-imports the app from App Store Connect: listing, screenshots, versions, purchases "
                                   "and review status. Your unapplied drafts are kept. Analytics has its own refresh on "
                                   "the Analytics screen."),
        .syncRetry = QStringLiteral("Try again"),
        .syncDismiss = QStringLiteral("Dismiss"),
        .askHelp = QStringLiteral("Ask Nobi anything about this listing (Ctrl+K)"),
        .localeHeader = QStringLiteral("Editing locale · Listing follows it"),
        .checkForUpdates = QStringLiteral("Check for Updates…"),
        .close = QStringLiteral("Close"),
        .minimize = QStringLiteral("Minimize"),
        .zoom = QStringLiteral("Zoom"),
    };
}

// Size and place of a scroll bar's thumb. Showing 200 of 800 at offset 300, the length is 200 ×
// 200 / 800 = 50, the progress 300 / 600 = 0.5, and y is (200 − 50) × 0.5 = 75.
ThumbGeometry ShellModel::thumbGeometry(double visible, double content, double offset)
{
    // No thumb unless the content is more than a point taller than what shows (NaN never is).
    if (!(content > visible + 1))
        return {};
    // At least 28, so that long content keeps a thumb large enough to grab: 100 of 1,000 would
    // give 10. Since y is scaled by what the thumb leaves free, it still ends at the bottom.
    const double length = std::max(28.0, visible * visible / content);
    double progress = offset / (content - visible);
    // Scrolling past the top gives a negative progress, past the end one above 1; both are held at
    // the ends. NaN needs its own test, as it is not below 0 and would pass through std::min.
    if (std::isnan(progress) || progress < 0)
        progress = 0;
    progress = std::min(progress, 1.0);
    return {.shown = true, .length = length, .y = (visible - length) * progress};
}

QRectF ShellModel::fittedWindow(const QRectF &frame, const QRectF &visible)
{
    // 24 is the margin of 12 on both sides.
    const double maxWidth = visible.width() - 24;
    // A frame that fits these limits and lies inside the visible area is kept as it is, even where
    // it comes closer to an edge than 12.
    const double maxHeight = visible.height() - 24;
    if (frame.width() <= maxWidth && frame.height() <= maxHeight && visible.contains(frame))
        return frame;
    // Kept where it is where possible, pushed inward otherwise; never centred.
    const double width = std::min(maxWidth, frame.width());
    const double height = std::min(maxHeight, frame.height());
    // In a visible area of 1000 × 800 at the origin, a 300 × 400 frame at (900, 50) moves to x =
    // min(1000 − 12 − 300, 900) = 688 and keeps y = 50. The width was limited first, so the
    // right-hand bound can't fall left of the left margin.
    const double x = std::min(visible.right() - 12 - width, std::max(frame.left(), visible.left() + 12));
    const double y = std::min(visible.bottom() - 12 - height, std::max(frame.top(), visible.top() + 12));
    return {x, y, width, height};
}

QColor ShellModel::hexColor(const QString &hex)
{
    return Color::hex(hex);
}
