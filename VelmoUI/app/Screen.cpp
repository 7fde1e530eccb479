/*
 * Keeps one static table with the name, title, glyph and QML page of each screen, and answers
 * questions about a screen by reading its row. The enumerator's value is the row index, so the
 * table and the enumeration must stay in the same order. The list of all cases is derived from the
 * table, while the sidebar groups and the launch names are written out by hand and need their own
 * entry when a screen is added. launchScreen turns the command line into a start screen through
 * screenFromArgument.
 */
#include "app/Screen.h"

#include <QHash>

namespace {

// The texts are pointers to string literals, which live as long as the program; a QString is made
// from them only when an accessor asks.
struct ScreenRow {
    Screen screen;
    const char16_t *raw;
    const char16_t *title;
    const char16_t *glyph;
    // The page under the module; empty: the placeholder.
    const char16_t *page;
};

// Declaration order; the glyphs are single scalars without emoji presentation. A screen issue
// names its page here; the screen host loads it.
const ScreenRow rows[] = {
    {Screen::home, u"home", u"All apps", u"\u2302", u"home/HomeScreen.qml"},
    {Screen::audit, u"audit", u"Audit", u"\u25CE", u"audit/AuditScreen.qml"},
    {Screen::analytics, u"analytics", u"Analytics", u"\u2197", u"analytics/AnalyticsScreen.qml"},
    {Screen::listing, u"listing", u"Listing", u"\u2630", u"listing/editor/ListingScreen.qml"},
    {Screen::productPages, u"productPages", u"Product pages", u"\u29C9", u"pages/ProductPagesScreen.qml"},
    {Screen::screenshots, u"screenshots", u"Screenshots", u"\u25AD", u"screenshots/ScreenshotsScreen.qml"},
    {Screen::keywords, u"keywords", u"Keywords", u"#", u"market/KeywordsScreen.qml"},
    {Screen::languages, u"languages", u"Languages", u"\u6587", u"languages/LanguagesScreen.qml"},
    {Screen::inAppPurchases, u"inAppPurchases", u"In-app purchases", u"$", u"products/CommerceScreen.qml"},
    {Screen::similar, u"similar", u"Similar apps", u"\u25C7", u"market/SimilarScreen.qml"},
    {Screen::risk, u"risk", u"Rejection risk", u"\u2691", u"checks/RiskScreen.qml"},
    {Screen::code, u"code", u"Xcode project", u"\u2318", u"code/CodeScreen.qml"},
    {Screen::distribution, u"distribution", u"Availability & rating", u"\u2295", u"distribution/DistributionScreen.qml"},
    {Screen::testflight, u"testflight", u"TestFlight", u"\u2708", u"testflight/TestFlightScreen.qml"},
    {Screen::preview, u"preview", u"Preview & apply", u"\u25B6", u"preview/Preview.qml"},
    {Screen::updates, u"updates", u"Updates", u"\u21BB", u"release/UpdatesScreen.qml"},
    {Screen::history, u"history", u"History", u"\u27F2", u"history/History.qml"},
    {Screen::settings, u"settings", u"Settings", u"\u2699", u"settings/SettingsScreen.qml"},
};

const ScreenRow &row(Screen screen)
{
    // No search and no range check: Screen::listing has the value 3 and takes the fourth row. A
    // row inserted out of order would give every screen after it the wrong texts without any
    // error.
    return rows[static_cast<int>(screen)];
}

} // namespace

QString Sections::rawValue(Screen screen)
{
    return QString::fromUtf16(row(screen).raw);
}

template<>
std::optional<Screen> fromRaw<Screen>(QStringView raw)
{
    return caseWithRawValue<Screen>(raw);
}

template<>
const QList<Screen> &allCases<Screen>()
{
    // Built on the first call and kept, so the returned reference stays valid and later calls cost
    // nothing.
    static const QList<Screen> all = [] {
        QList<Screen> list;
        for (const ScreenRow &r : rows)
            list.append(r.screen);
        return list;
    }();
    return all;
}

QString Sections::title(Screen screen)
{
    return QString::fromUtf16(row(screen).title);
}

QString Sections::glyph(Screen screen)
{
    return QString::fromUtf16(row(screen).glyph);
}

QString Sections::page(Screen screen)
{
    return QString::fromUtf16(row(screen).page);
}

QUrl Sections::pageUrl(Screen screen)
{
    const QString file = page(screen);
    // A screen without a page must give an empty URL; the prefix alone would look like a page to
    // load.
    return file.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/") + file);
}

bool Sections::needsApp(Screen screen)
{
    // Stated as an exclusion, so a newly added screen needs an app unless it is named here.
    return screen != Screen::home && screen != Screen::settings;
}

const QList<ScreenGroup> &screenGroups()
{
    // The order inside a group is the order of the list, not of the enumeration: languages stands
    // before keywords here. Home and settings are in no group.
    static const QList<ScreenGroup> groups{
        {std::nullopt, {Screen::audit, Screen::analytics}},
        {QStringLiteral("Store listing"),
         {Screen::listing, Screen::screenshots, Screen::languages, Screen::keywords, Screen::similar,
          Screen::productPages}},
        {QStringLiteral("Business"), {Screen::inAppPurchases, Screen::distribution}},
        {QStringLiteral("Checks"), {Screen::risk, Screen::code}},
        {QStringLiteral("Ship"), {Screen::preview, Screen::testflight, Screen::updates, Screen::history}},
    };
    return groups;
}

std::optional<Screen> screenFromArgument(QStringView name)
{
    // A table of its own: some names are not raw values ("shots", "loc") and some raw values
    // have no launch name.
    static const QHash<QString, Screen> names{
        {QStringLiteral("home"), Screen::home},
        {QStringLiteral("overview"), Screen::audit},
        {QStringLiteral("listing"), Screen::listing},
        {QStringLiteral("shots"), Screen::screenshots},
        {QStringLiteral("keywords"), Screen::keywords},
        {QStringLiteral("loc"), Screen::languages},
        {QStringLiteral("iap"), Screen::inAppPurchases},
        {QStringLiteral("similar"), Screen::similar},
        {QStringLiteral("risk"), Screen::risk},
        {QStringLiteral("preview"), Screen::preview},
        {QStringLiteral("updates"), Screen::updates},
        {QStringLiteral("history"), Screen::history},
        {QStringLiteral("settings"), Screen::settings},
    };
    // The keys are QString, so the view is copied for the lookup. Case counts: "shots" finds
    // screenshots, "Shots" finds nothing.
    const auto it = names.constFind(name.toString());
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

Screen launchScreen(const QStringList &arguments)
{
    const qsizetype flag = arguments.indexOf(QStringLiteral("-screen"));
    // With "-screen" as the last argument there is no name to read: for two arguments and the flag
    // at 1, 1 + 1 >= 2 gives audit. The test also keeps at() below within the list.
    if (flag < 0 || flag + 1 >= arguments.size())
        return Screen::audit;
    // An unknown name ends in audit as well, so a mistyped argument still opens a screen.
    return screenFromArgument(arguments.at(flag + 1)).value_or(Screen::audit);
}
