#pragma once

#include "NobiPalette.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QQmlEngine>
#include <QUrl>

#include <atomic>
#include <memory>

class AppModel;
class ProjectRecord;
class QQuickWindow;

// Readies what a page shown for the first time would otherwise wait for, once the window's first
// frame is out:
// - the font engines of the fonts the screens ask for with fixed sizes, a few at a time between
//   frames: each new engine costs a millisecond or two (fontconfig matches it against every
//   installed font, and a missing symbol loads a fallback at that size), and a page can need fifty.
//   Text sizes also make the images of their ASCII glyphs, which a first frame otherwise draws
//   afresh. The engines stay loaded while this object lives. GUI thread only: Qt keeps font
//   engines per thread;
// - then the still birds of the palette picker, which the settings' first frame would paint;
// - on a pool thread, the locale data ICU loads the first time a page names a language or formats
//   a day (the languages and analytics pages; tens of milliseconds), and the image format plugins
//   Qt opens, every one of them, the first time a page shows an image (a check box's tick; a few ms);
// - after the fonts, the sections' page types, one after another on the engine's type loader
//   thread (given an engine): a page's first showing otherwise loads its files and the types they
//   use in the click, some 5 to 20 ms. Then the parts the pages make from their files as they are
//   built (`pageParts`), which a page's type does not load, and the types of the shell's parts that
//   are made from their files when first shown (`shellParts`), which the window no longer loads
//   before its first frame. The engine keeps them until it goes;
// - then the sample app's analytics numbers, which its analytics page would make in its click,
//   and the GUI thread's date formats, which the first page that dates something would make;
// - then, given the app, the listing checks and names of every locale of the open project, a few
//   locales at a time: the languages page reads them all on its first showing (10 ms and more at
//   40 locales), and the rules keep their recent checks. Again for each project opened later.
class PageWarmup : public QObject
{
    Q_OBJECT

public:
    explicit PageWarmup(QObject *parent = nullptr);

    // The screens' fonts as their text items lay them out (at half-point sizes).
    [[nodiscard]] static QList<QFont> screenFonts();
    // The parts of the sections' pages that the pages make from their files on every showing (by
    // name, so that the page's own type does not load them), by their paths in the UI module.
    [[nodiscard]] static QStringList pageParts();
    // The shell's parts made from their files when first shown, by their paths in the UI module.
    [[nodiscard]] static QStringList shellParts();

    // Starts once `window` has shown its next frame, so that it never delays the first one.
    void startAfterFrame(QQuickWindow *window);
    void start();
    // The engine whose page types load after the fonts; set before starting.
    void setEngine(QQmlEngine *engine) { m_engine = engine; }
    // The app whose open project's checks come last; set before starting.
    void setApp(AppModel *app);

    [[nodiscard]] bool finished() const
    {
        return m_started && m_pending.isEmpty() && m_mascots.isEmpty() && m_pages.isEmpty() && !m_loadingPage
               && m_localesToCheck.isEmpty();
    }
    [[nodiscard]] bool localeDataLoaded() const { return m_localeData->load(); }
    [[nodiscard]] qsizetype loadedCount() const { return m_loaded.size(); }

Q_SIGNALS:
    void done();

private:
    void step();
    void loadNextPage();
    void checkLocales();
    void checkNextLocales();

    QList<QFont> m_pending;
    QList<NobiPalette> m_mascots;
    QList<QFont> m_loaded;
    QPointer<QQuickWindow> m_window;
    QPointer<QQmlEngine> m_engine;
    QList<QUrl> m_pages;
    bool m_loadingPage = false;
    QPointer<AppModel> m_app;
    QPointer<ProjectRecord> m_checking;
    QStringList m_localesToCheck;
    QTimer m_checkTimer;
    bool m_pagesDone = false;
    bool m_doneSent = false;
    bool m_started = false;
    // Shared with the pool thread, which may finish after this object is gone.
    std::shared_ptr<std::atomic<bool>> m_localeData = std::make_shared<std::atomic<bool>>(false);
};
