#include "components/ThemedFileDialog.h"

#include "app/AppSingleton.h"

#include "Theme.h"
#include "ThemeProvider.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTreeView>

namespace {

// A role's colour laid on the page colour: widgets draw translucent roles over whatever is below.
QColor over(const QColor &color, const QColor &page)
{
    const float a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + page.redF() * (1 - a), color.greenF() * a + page.greenF() * (1 - a),
                            color.blueF() * a + page.blueF() * (1 - a));
}

// The application's window, where a chooser opened from C++ stands.
QQuickWindow *applicationWindow()
{
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        return focused;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

// The theme in force in `window`'s views; the light one where none is found.
const Theme &themeOf(QWindow *window)
{
    // A window of QML's own, or a view that holds QML.
    QQmlEngine *engine = window ? qmlEngine(window) : nullptr;
    if (auto *quick = qobject_cast<QQuickWindow *>(window); !engine && quick) {
        for (QQuickItem *item : quick->contentItem()->childItems()) {
            if ((engine = qmlEngine(item)))
                break;
        }
    }
    if (engine) {
        const int type = qmlTypeId("Velmo.Design", 1, 0, "Theme");
        if (auto *provider = engine->singletonInstance<ThemeProvider *>(type))
            return provider->theme();
    }
    return Theme::fallback();
}

// Modal over `window`, centred on it.
void standOver(QFileDialog &dialog, QWindow *window)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!window)
        return;
    dialog.winId();
    if (QWindow *handle = dialog.windowHandle())
        handle->setTransientParent(window);
    const QSize size(std::min(860, std::max(480, window->width() - 80)), std::min(560, std::max(360, window->height() - 80)));
    dialog.resize(size);
    // The names take the room the details view has, rather than Qt's narrow first column; size and
    // kind take their texts' width as the folder's rows arrive, and the date what is left.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        details->header()->resizeSection(0, size.width() * 2 / 5);
        details->header()->setStretchLastSection(true);
        if (QAbstractItemModel *rows = details->model()) {
            QObject::connect(rows, &QAbstractItemModel::rowsInserted, details, [details] {
                for (const int column : {1, 2})
                    details->resizeColumnToContents(column);
            });
        }
    }
    const QPoint centre = window->geometry().center();
    dialog.move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

} // namespace

ThemedFileDialog::ThemedFileDialog(QObject *parent)
    : QObject(parent)
{
}

ThemedFileDialog::~ThemedFileDialog()
{
    delete m_dialog;
}

void ThemedFileDialog::setFileMode(int mode)
{
    if (m_fileMode == mode)
        return;
    m_fileMode = mode;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setChoosesFolder(bool folder)
{
    if (m_choosesFolder == folder)
        return;
    m_choosesFolder = folder;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setNameFilters(const QStringList &filters)
{
    if (m_nameFilters == filters)
        return;
    m_nameFilters = filters;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setCurrentFolder(const QUrl &folder)
{
    if (m_currentFolder == folder)
        return;
    m_currentFolder = folder;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setAcceptLabel(const QString &label)
{
    if (m_acceptLabel == label)
        return;
    m_acceptLabel = label;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setTheme(QObject *theme)
{
    if (m_theme == theme)
        return;
    m_theme = theme;
    Q_EMIT settingsChanged();
}

void ThemedFileDialog::setSelectedFile(const QUrl &file)
{
    const QList<QUrl> files = file.isEmpty() ? QList<QUrl>{} : QList<QUrl>{file};
    if (m_selectedFiles == files)
        return;
    m_selectedFiles = files;
    Q_EMIT selectionChanged();
}

bool ThemedFileDialog::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

QPalette ThemedFileDialog::paletteOf(const Theme &theme)
{
    const QColor page = theme.base;
    QPalette palette;
    palette.setColor(QPalette::Window, page);
    palette.setColor(QPalette::WindowText, theme.fg);
    palette.setColor(QPalette::Base, theme.field);
    palette.setColor(QPalette::AlternateBase, over(theme.pill, theme.field));
    palette.setColor(QPalette::Text, theme.fg);
    palette.setColor(QPalette::Button, theme.isDark() ? theme.glass : over(theme.pill, page));
    palette.setColor(QPalette::ButtonText, theme.fg);
    palette.setColor(QPalette::BrightText, theme.dangerText);
    palette.setColor(QPalette::Highlight, theme.accent());
    palette.setColor(QPalette::HighlightedText, theme.onAccent());
    palette.setColor(QPalette::Link, theme.accentText());
    palette.setColor(QPalette::ToolTipBase, theme.bubble);
    palette.setColor(QPalette::ToolTipText, theme.fg);
    palette.setColor(QPalette::PlaceholderText, over(theme.placeholder, theme.field));
    // The bevels and frames Fusion draws from these.
    const QColor line = over(theme.line, page);
    palette.setColor(QPalette::Light, over(theme.pill, page).lighter(theme.isDark() ? 130 : 102));
    palette.setColor(QPalette::Midlight, line);
    palette.setColor(QPalette::Mid, line);
    palette.setColor(QPalette::Dark, over(theme.inkBorder, page));
    palette.setColor(QPalette::Shadow, theme.isDark() ? Qt::black : over(theme.line, page).darker(130));
    const QColor muted = over(theme.mute, page);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, line);
    return palette;
}

void ThemedFileDialog::configure(QFileDialog &dialog) const
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (m_choosesFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (m_fileMode == SaveFile) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(m_fileMode == OpenFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!m_nameFilters.isEmpty())
        dialog.setNameFilters(m_nameFilters);
    if (m_currentFolder.isLocalFile())
        dialog.setDirectory(m_currentFolder.toLocalFile());
    // A save chooser's suggested name, in the folder it opens in unless it names its own.
    if (m_fileMode == SaveFile && !m_choosesFolder && selectedFile().isLocalFile())
        dialog.selectFile(selectedFile().toLocalFile());
    if (!m_title.isEmpty())
        dialog.setWindowTitle(m_title);
    if (!m_acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, m_acceptLabel);
    const auto *provider = qobject_cast<const ThemeProvider *>(m_theme.data());
    dialog.setPalette(paletteOf(provider ? provider->theme() : themeOf(m_parentWindow)));
}

QWindow *ThemedFileDialog::windowOfItem() const
{
    for (QObject *owner = parent(); owner; owner = owner->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(owner))
            return item->window();
        if (auto *window = qobject_cast<QWindow *>(owner))
            return window;
    }
    return applicationWindow();
}

void ThemedFileDialog::open()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("The file chooser could not open: the application has no widgets.");
        Q_EMIT rejected();
        return;
    }
    if (isVisible())
        return;
    m_parentWindow = windowOfItem();
    delete m_dialog;
    m_dialog = new QFileDialog;
    configure(*m_dialog);
    standOver(*m_dialog, m_parentWindow);
    connect(m_dialog, &QDialog::finished, this, [this](int result) { finish(result == QDialog::Accepted); });
    m_dialog->open();
    Q_EMIT visibleChanged();
}

void ThemedFileDialog::accept()
{
    if (isVisible())
        static_cast<QDialog *>(m_dialog)->accept(); // through its public slot
}

void ThemedFileDialog::reject()
{
    if (isVisible())
        m_dialog->reject();
}

void ThemedFileDialog::finish(bool accepted)
{
    if (accepted) {
        m_selectedFiles = m_dialog->selectedUrls();
        Q_EMIT selectionChanged();
    }
    Q_EMIT visibleChanged();
    // The dialog goes once its own signal has been handled.
    m_dialog->deleteLater();
    m_dialog = nullptr;
    if (accepted)
        Q_EMIT this->accepted();
    else
        Q_EMIT rejected();
}

std::optional<QUrl> ThemedFileDialog::chooseFolderNow(const QString &title, const QString &acceptLabel)
{
    QQuickWindow *window = applicationWindow();
    AppModel *app = AppSingleton::instance;
    QFileDialog dialog;
    ThemedFileDialog settings;
    settings.m_choosesFolder = true;
    settings.m_title = title;
    settings.m_acceptLabel = acceptLabel;
    settings.m_currentFolder = app ? app->fileFolder() : QUrl::fromLocalFile(QDir::homePath());
    settings.m_parentWindow = window;
    settings.configure(dialog);
    standOver(dialog, window);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    const QUrl chosen = dialog.selectedUrls().first();
    // The application remembers the folder a file is in: the chosen folder with a closing slash is
    // that folder itself.
    if (app && chosen.isLocalFile())
        app->rememberFileFolder({QUrl::fromLocalFile(QDir(chosen.toLocalFile()).absolutePath() + QLatin1Char('/'))});
    return chosen;
}
