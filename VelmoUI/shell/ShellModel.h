#pragma once

#include "app/DownloadProgress.h"
#include "app/Screen.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QTimer;

class AppModel;
class NavGroupList;
class ProjectRecord;

// The hover hint of a compact navigation row; equal only when all four fields are.
struct SidebarHint {
    Q_GADGET
    QML_VALUE_TYPE(sidebarHint)
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString detail READ detailOrNone CONSTANT FINAL)
    Q_PROPERTY(bool hasDetail READ hasDetail CONSTANT FINAL)
    Q_PROPERTY(bool warn MEMBER warn CONSTANT FINAL)
    Q_PROPERTY(QRectF frame MEMBER frame CONSTANT FINAL)

public:
    QString title;
    std::optional<QString> detail;
    bool warn = false;
    QRectF frame;

    friend bool operator==(const SidebarHint &, const SidebarHint &) = default;

    [[nodiscard]] QString detailOrNone() const { return detail.value_or(QString()); }
    [[nodiscard]] bool hasDetail() const { return detail.has_value(); }
};

// One section's row in the sidebar.
struct NavRowItem {
    Q_GADGET
    QML_VALUE_TYPE(navRowItem)
    Q_PROPERTY(Sections::Screen screen MEMBER screen CONSTANT FINAL)
    // The section's raw value ("home", "audit"…).
    Q_PROPERTY(QString name MEMBER name CONSTANT FINAL)
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT FINAL)
    Q_PROPERTY(bool active MEMBER active CONSTANT FINAL)
    Q_PROPERTY(QString badgeText MEMBER badgeText CONSTANT FINAL)
    // "action", "todo", "info", "dot", or empty without a badge.
    Q_PROPERTY(QString badgeStyle MEMBER badgeStyle CONSTANT FINAL)
    Q_PROPERTY(bool badgeShown MEMBER badgeShown CONSTANT FINAL)
    Q_PROPERTY(bool compactDot MEMBER compactDot CONSTANT FINAL)
    Q_PROPERTY(QString tooltip MEMBER tooltip CONSTANT FINAL)

public:
    Sections::Screen screen = Sections::Screen::home;
    QString name;
    QString title;
    QString glyph;
    bool active = false;
    QString badgeText;
    QString badgeStyle;
    bool badgeShown = false;
    bool compactDot = false;
    QString tooltip;

    friend bool operator==(const NavRowItem &, const NavRowItem &) = default;
};

// A group of the sidebar with the rows it shows (a folded group only the active one).
struct NavGroupItem {
    Q_GADGET
    QML_VALUE_TYPE(navGroupItem)
    // Empty for the untitled first group.
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString header MEMBER header CONSTANT FINAL)
    Q_PROPERTY(bool folded MEMBER folded CONSTANT FINAL)
    // Folded with an urgent badge inside.
    Q_PROPERTY(bool dot MEMBER dot CONSTANT FINAL)
    Q_PROPERTY(QString tooltip MEMBER tooltip CONSTANT FINAL)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT FINAL)
    Q_PROPERTY(QList<NavRowItem> rows MEMBER rows CONSTANT FINAL)

public:
    QString title;
    QString header;
    bool folded = false;
    bool dot = false;
    QString tooltip;
    QString accessibleName;
    QList<NavRowItem> rows;

    friend bool operator==(const NavGroupItem &, const NavGroupItem &) = default;
};

// An entry of the app switcher's menu.
struct SwitcherEntry {
    Q_GADGET
    QML_VALUE_TYPE(switcherEntry)
    // "project", "divider", "refresh" or "allApps".
    Q_PROPERTY(QString kind MEMBER kind CONSTANT FINAL)
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT FINAL)
    Q_PROPERTY(bool divider READ divider CONSTANT FINAL)

public:
    QString kind;
    QString title;
    bool enabled = false;

    [[nodiscard]] bool divider() const { return kind == QStringLiteral("divider"); }
    friend bool operator==(const SwitcherEntry &, const SwitcherEntry &) = default;
};

// An item of a help menu: a title and the page it opens, or a divider.
struct HelpMenuItem {
    Q_GADGET
    QML_VALUE_TYPE(helpMenuItem)
    Q_PROPERTY(QString title MEMBER title CONSTANT FINAL)
    Q_PROPERTY(QString url MEMBER url CONSTANT FINAL)
    Q_PROPERTY(bool divider MEMBER divider CONSTANT FINAL)

public:
    QString title;
    QString url;
    bool divider = false;

    friend bool operator==(const HelpMenuItem &, const HelpMenuItem &) = default;
};

// A locale of the open app in the locale pill's menu.
struct LocaleMenuItem {
    Q_GADGET
    QML_VALUE_TYPE(localeMenuItem)
    Q_PROPERTY(QString code MEMBER code CONSTANT FINAL)
    Q_PROPERTY(QString text MEMBER text CONSTANT FINAL)

public:
    QString code;
    QString text;

    friend bool operator==(const LocaleMenuItem &, const LocaleMenuItem &) = default;
};

// The sidebar's scroll thumb: whether it shows, its length and its top below the scroll area's.
struct ThumbGeometry {
    Q_GADGET
    QML_VALUE_TYPE(thumbGeometry)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT FINAL)
    Q_PROPERTY(double length MEMBER length CONSTANT FINAL)
    Q_PROPERTY(double y MEMBER y CONSTANT FINAL)

public:
    bool shown = false;
    double length = 0;
    double y = 0;

    friend bool operator==(const ThumbGeometry &, const ThumbGeometry &) = default;
};

// The fixed sentences of the shell's tooltips and notes.
struct ShellTexts {
    Q_GADGET
    QML_VALUE_TYPE(shellTexts)
    Q_PROPERTY(QString help MEMBER help CONSTANT FINAL)
    Q_PROPERTY(QString pendingHelp MEMBER pendingHelp CONSTANT FINAL)
    Q_PROPERTY(QString syncHelp MEMBER syncHelp CONSTANT FINAL)
    Q_PROPERTY(QString syncRetry MEMBER syncRetry CONSTANT FINAL)
    Q_PROPERTY(QString syncDismiss MEMBER syncDismiss CONSTANT FINAL)
    Q_PROPERTY(QString askHelp MEMBER askHelp CONSTANT FINAL)
    Q_PROPERTY(QString localeHeader MEMBER localeHeader CONSTANT FINAL)
    Q_PROPERTY(QString checkForUpdates MEMBER checkForUpdates CONSTANT FINAL)
    Q_PROPERTY(QString close MEMBER close CONSTANT FINAL)
    Q_PROPERTY(QString minimize MEMBER minimize CONSTANT FINAL)
    Q_PROPERTY(QString zoom MEMBER zoom CONSTANT FINAL)

public:
    QString help;
    QString pendingHelp;
    QString syncHelp;
    QString syncRetry;
    QString syncDismiss;
    QString askHelp;
    QString localeHeader;
    QString checkForUpdates;
    QString close;
    QString minimize;
    QString zoom;
};

// What the window shell shows, worked out from the application model and the window's width: which
// columns are shown and how wide, the sidebar's groups and rows with their folding, the app
// switcher's menu, and the top bar's texts. QML lays these out; every text and rule is here.
// Its properties are FINAL: the QML compiler reads only a property no subclass could shadow, and the
// shell's bindings read these on every section shown.
class ShellModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged FINAL)
    // The width of the shell's content, as the window last reported it.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool compactSidebar READ compactSidebar NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool compactLayout READ compactLayout NOTIFY layoutChanged FINAL)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY layoutChanged FINAL)
    // Launched with "-demo": the sidebar's column is laid out without scrolling.
    Q_PROPERTY(bool plainSidebar READ plainSidebar CONSTANT FINAL)

    // Sidebar: groups of rows, and the app switcher.
    // Changed only when the groups, badges or folding change, and then only in the groups that
    // changed: a change of section alone moves the active row (unless a folded group shows it).
    Q_MOC_INCLUDE("shell/NavGroupList.h")
    Q_PROPERTY(NavGroupList *navList READ navList CONSTANT FINAL)
    Q_PROPERTY(QString foldedRaw READ foldedRaw NOTIFY navChanged FINAL)
    Q_PROPERTY(QList<SwitcherEntry> switcherEntries READ switcherEntries NOTIFY menusChanged FINAL)
    Q_PROPERTY(QString switcherAccessibleName READ switcherAccessibleName NOTIFY menusChanged FINAL)
    Q_PROPERTY(SidebarHint hint READ hintOrEmpty NOTIFY hintChanged FINAL)
    // Only while a hint is set and the compact sidebar is shown.
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY hintChanged FINAL)

    // Top bar.
    // The raw value of the section shown ("home", "audit"…).
    Q_PROPERTY(QString screenName READ screenName NOTIFY contentChanged FINAL)
    // The section's own page, empty while it has none (the screen host shows the placeholder).
    Q_PROPERTY(QUrl screenPage READ screenPage NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString screenTitle READ screenTitle NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString breadcrumbName READ breadcrumbName NOTIFY contentChanged FINAL)
    // On Settings the breadcrumb's app name leads back to the app, with this tip.
    Q_PROPERTY(bool breadcrumbLeadsBack READ breadcrumbLeadsBack NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString breadcrumbHelp READ breadcrumbHelp NOTIFY contentChanged FINAL)
    // The settings button's tip: on Settings it leads back to the section shown before.
    Q_PROPERTY(QString settingsHelp READ settingsHelp NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool appItemsShown READ appItemsShown NOTIFY contentChanged FINAL)
    Q_PROPERTY(QList<LocaleMenuItem> localeItems READ localeItems NOTIFY menusChanged FINAL)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool pendingShown READ pendingShown NOTIFY contentChanged FINAL)
    // The texts of the three detail levels: full, short, minimal.
    Q_PROPERTY(QStringList pendingTexts READ pendingTexts NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList versionTexts READ versionTexts NOTIFY contentChanged FINAL)
    Q_PROPERTY(QStringList askTexts READ askTexts NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool versionShown READ versionShown NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString versionHelp READ versionHelp NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool syncShown READ syncShown NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool syncImporting READ syncImporting NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool syncStale READ syncStale NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString syncText READ syncText NOTIFY contentChanged FINAL)
    // While the open app's screenshots download (after its reads, which the pill shows as
    // refreshing): "Downloading screenshots · d of t", its texts at the three detail levels
    // ("Downloading d of t" short, "d of t" minimal), and done of total from 0 to 1. Sent apart
    // from the content, as they change with every screenshot.
    Q_PROPERTY(bool syncDownloading READ syncDownloading NOTIFY syncProgressChanged FINAL)
    Q_PROPERTY(QString syncProgressText READ syncProgressText NOTIFY syncProgressChanged FINAL)
    Q_PROPERTY(QStringList syncProgressTexts READ syncProgressTexts NOTIFY syncProgressChanged FINAL)
    Q_PROPERTY(double syncFraction READ syncFraction NOTIFY syncProgressChanged FINAL)
    // Why the open app's last refresh failed, or what its screenshot downloads left missing; empty
    // when nothing failed or the user dismissed that sentence.
    Q_PROPERTY(QString syncNotice READ syncNotice NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool canRetrySync READ canRetrySync NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool askShown READ askShown NOTIFY contentChanged FINAL)
    Q_PROPERTY(QList<HelpMenuItem> helpItems READ helpItems CONSTANT FINAL)
    // The window's Help menu and whether the application menu offers "Check for Updates…".
    Q_PROPERTY(QList<HelpMenuItem> helpMenuItems READ helpMenuItems CONSTANT FINAL)
    Q_PROPERTY(bool checkForUpdatesShown READ checkForUpdatesShown NOTIFY appChanged FINAL)
    // The open app's icon as a data URL; empty without icon bytes or when they do not decode.
    Q_PROPERTY(QString appIconSource READ appIconSource NOTIFY contentChanged FINAL)
    // Icon bytes are present, whether or not they decode (the tile's shadow follows this).
    Q_PROPERTY(bool appHasIconData READ appHasIconData NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString placeholderCaption READ placeholderCaption NOTIFY contentChanged FINAL)
    // Says why a page stands in for the section: without the project store, what happened and
    // where the store's file is.
    Q_PROPERTY(QString placeholderNote READ placeholderNote NOTIFY contentChanged FINAL)
    // The fixed sentences of the shell's tooltips and notes, by name.
    Q_PROPERTY(ShellTexts texts READ texts CONSTANT FINAL)

public:
    explicit ShellModel(QObject *parent = nullptr);
    ShellModel(AppModel *app, const QStringList &arguments, QObject *parent = nullptr);

    static constexpr double compactSidebarBelow = 1000;
    static constexpr double compactLayoutBelow = 1240;

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] double width() const { return m_width; }
    void setWidth(double width);
    [[nodiscard]] bool sidebarShown() const;
    [[nodiscard]] bool compactSidebar() const { return m_width < compactSidebarBelow; }
    [[nodiscard]] bool compactLayout() const { return m_width < compactLayoutBelow; }
    [[nodiscard]] double sidebarWidth() const;
    [[nodiscard]] bool plainSidebar() const { return m_plainSidebar; }

    // --- sidebar ----------------------------------------------------------------------------
    [[nodiscard]] QList<NavGroupItem> navGroups() const;
    [[nodiscard]] NavGroupList *navList() const { return m_navList; }
    [[nodiscard]] QString foldedRaw() const;
    [[nodiscard]] QStringList foldedGroups() const;
    Q_INVOKABLE void toggleGroup(const QString &title);
    Q_INVOKABLE void showSection(Sections::Screen screen);
    [[nodiscard]] QList<SwitcherEntry> switcherEntries() const;
    [[nodiscard]] QString switcherAccessibleName() const;
    // The entry at `index` of `switcherEntries`; dividers and disabled entries do nothing.
    Q_INVOKABLE void chooseSwitcherEntry(int index);

    [[nodiscard]] std::optional<SidebarHint> hint() const { return m_hint; }
    void setHint(const std::optional<SidebarHint> &hint);
    [[nodiscard]] SidebarHint hintOrEmpty() const { return m_hint.value_or(SidebarHint()); }
    [[nodiscard]] bool hintShown() const { return m_hint && sidebarShown() && compactSidebar(); }
    // A compact row under the pointer publishes its hint; `frame` is in the shell's coordinates.
    Q_INVOKABLE void hoverRow(Sections::Screen screen, const QRectF &frame);
    Q_INVOKABLE void leaveRow();
    // The section of the row `step` rows after the named one in the sidebar as it shows (folded
    // groups skipped), or the named one at either end.
    Q_INVOKABLE [[nodiscard]] QString neighbourRow(const QString &name, int step) const;

    // --- top bar ------------------------------------------------------------------------------
    [[nodiscard]] QString screenName() const;
    [[nodiscard]] QUrl screenPage() const;
    // By raw value; unknown names do nothing.
    Q_INVOKABLE void showSectionNamed(const QString &raw);
    Q_INVOKABLE [[nodiscard]] static QString sectionTitle(const QString &raw);
    [[nodiscard]] QString screenTitle() const;
    [[nodiscard]] QString breadcrumbName() const;
    [[nodiscard]] bool breadcrumbLeadsBack() const;
    [[nodiscard]] QString breadcrumbHelp() const;
    [[nodiscard]] QString settingsHelp() const;
    // Settings, or back from it to the section shown before.
    Q_INVOKABLE void toggleSettings();
    // Back from Settings to the open app: the app section shown last, else its audit.
    Q_INVOKABLE void backToApp();
    [[nodiscard]] bool appItemsShown() const;
    [[nodiscard]] QList<LocaleMenuItem> localeItems() const;
    Q_INVOKABLE void chooseLocale(const QString &code);
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] bool pendingShown() const;
    // `level`: 0 full, 1 short, 2 minimal.
    Q_INVOKABLE [[nodiscard]] QString pendingText(int level) const { return pendingTextFor(pendingCount(), level); }
    [[nodiscard]] static QString pendingTextFor(int count, int level);
    [[nodiscard]] QStringList pendingTexts() const { return {pendingText(0), pendingText(1), pendingText(2)}; }
    [[nodiscard]] QStringList versionTexts() const { return {versionText(0), versionText(1), versionText(2)}; }
    [[nodiscard]] QStringList askTexts() const { return {askText(0), askText(1), askText(2)}; }
    [[nodiscard]] bool versionShown() const;
    Q_INVOKABLE [[nodiscard]] QString versionText(int level) const;
    [[nodiscard]] QString versionHelp() const;
    [[nodiscard]] bool syncShown() const;
    [[nodiscard]] bool syncImporting() const;
    [[nodiscard]] bool syncStale() const;
    [[nodiscard]] QString syncText() const;
    [[nodiscard]] bool syncDownloading() const { return m_syncDownload.has_value(); }
    [[nodiscard]] QString syncProgressText() const;
    [[nodiscard]] QStringList syncProgressTexts() const;
    [[nodiscard]] double syncFraction() const;
    Q_INVOKABLE void refreshApp();
    [[nodiscard]] QString syncNotice() const;
    [[nodiscard]] bool canRetrySync() const { return syncShown() && !syncImporting(); }
    Q_INVOKABLE void dismissSyncNotice();
    // Relative times are read again this often while they are shown.
    static constexpr int tickMs = 1000;
    [[nodiscard]] bool askShown() const;
    // The assistant pill or Ctrl+K: the open project's general conversation.
    Q_INVOKABLE void askNobi();
    Q_INVOKABLE [[nodiscard]] QString askText(int level) const;
    [[nodiscard]] static QList<HelpMenuItem> helpItems();
    [[nodiscard]] static QList<HelpMenuItem> helpMenuItems();
    // Only in the direct-download build, whose model is handed the update check.
    [[nodiscard]] bool checkForUpdatesShown() const;

    [[nodiscard]] QString appIconSource() const;
    [[nodiscard]] bool appHasIconData() const;
    [[nodiscard]] QString placeholderCaption() const;
    [[nodiscard]] QString placeholderNote() const;
    [[nodiscard]] static ShellTexts texts();

    // The sidebar's scroll thumb for a visible height, a content height and a scroll offset.
    Q_INVOKABLE [[nodiscard]] static ThumbGeometry thumbGeometry(double visible, double content, double offset);
    // A window frame shrunk and pushed into the screen's visible area, 12 points from each edge;
    // a frame that already fits is returned as it is. Top-left origin.
    Q_INVOKABLE [[nodiscard]] static QRectF fittedWindow(const QRectF &frame, const QRectF &visible);
    // "#RRGGBB" or "#RRGGBBAA" (alpha last).
    Q_INVOKABLE [[nodiscard]] static QColor hexColor(const QString &hex);

    // The readiness band of the locale pill: "success", "warning" or "danger".
    Q_INVOKABLE [[nodiscard]] static QString readinessBand(int readiness);

Q_SIGNALS:
    void appChanged();
    void layoutChanged();
    void contentChanged();
    void syncProgressChanged();
    void navChanged();
    void menusChanged();
    void hintChanged();

private:
    // The values behind `contentChanged` and `menusChanged`, compared before either is sent: a
    // save that leaves them as they were makes QML re-read none of them.
    struct Content {
        QString screenName;
        QUrl screenPage;
        QString screenTitle;
        QString breadcrumbName;
        bool appItemsShown = false;
        int pendingCount = 0;
        bool pendingShown = false;
        QStringList versionTexts;
        bool versionShown = false;
        QString versionHelp;
        bool syncShown = false;
        bool syncImporting = false;
        bool syncStale = false;
        QString syncText;
        QString syncNotice;
        bool canRetrySync = false;
        bool askShown = false;
        QString appIconSource;
        bool appHasIconData = false;
        QString placeholderCaption;
        QString placeholderNote;
        friend bool operator==(const Content &, const Content &) = default;
    };
    struct Menus {
        QList<SwitcherEntry> switcherEntries;
        QString switcherAccessibleName;
        QList<LocaleMenuItem> localeItems;
        friend bool operator==(const Menus &, const Menus &) = default;
    };
    [[nodiscard]] Content content() const;
    [[nodiscard]] Menus menus() const;
    // The groups as the sidebar draws them, without the active mark (the view's own): a change of
    // section alone does not change the list.
    [[nodiscard]] QList<NavGroupItem> navShape() const;
    void setNav(QList<NavGroupItem> shape);
    // Sends each of the three signals whose values differ from those last sent.
    void announce(bool withContent, bool withNav, bool withMenus);

    [[nodiscard]] ProjectRecord *openProject() const;
    [[nodiscard]] bool linkedOpenProject() const;
    [[nodiscard]] QString failureOfOpenProject() const;
    // The open app's screenshot downloads, while the pill shows them.
    [[nodiscard]] std::optional<DownloadProgress> openDownload() const;
    void followDownloads();
    // The tick runs while the sync pill shows a time.
    void followClock();
    [[nodiscard]] bool storeMissing() const;
    void setFoldedGroups(QStringList titles);

    QPointer<AppModel> m_app;
    // The section shown before Settings, where its way back leads.
    Screen m_beforeSettings = Screen::audit;
    double m_width = 1440;
    bool m_plainSidebar = false;
    std::optional<SidebarHint> m_hint;
    // The count of pending changes for one project at one store revision: the bar reads it for
    // every text it shows, and working it out compares the whole listing with its baseline.
    struct PendingCount {
        QUuid project;
        qint64 revision = -1;
        int count = 0;
    };
    mutable PendingCount m_pending;
    // The icon bytes last turned into a data URL, and that URL (empty when they do not decode).
    struct IconSource {
        QByteArray bytes;
        QString source;
    };
    mutable std::optional<IconSource> m_icon;
    Content m_content;
    QTimer *m_tick = nullptr;
    QString m_dismissedNotice;
    std::optional<DownloadProgress> m_syncDownload;
    NavGroupList *m_navList = nullptr;
    Menus m_menus;
};
