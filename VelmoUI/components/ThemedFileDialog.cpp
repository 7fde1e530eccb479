#include "components/ThemedFileDialog.h"

#include "app/AppSingleton.h"

#include "Theme.h"
#include "ThemeProvider.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTreeView>

#include <algorithm>

namespace {

// A role's colour laid on the page colour: widgets draw translucent roles over whatever is below.
QColor over(const QColor &color, const QColor &page)
{
    const float a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + page.redF() * (1 - a), color.greenF() * a + page.greenF() * (1 - a),
                            color.blueF() * a + page.blueF() * (1 - a));
}

// Qt's dialog, choosing what the user selected in the folder shown. Qt's own keeps a folder that
// was typed into "File name" and gone into selected, out of sight, and on Open goes into it again
// rather than take the files selected beside it.
class ChoosingFileDialog : public QFileDialog
{
public:
    // What Open chose, when it was the selection in the folder shown.
    QList<QUrl> chosen;

    void accept() override
    {
        if (fileMode() == ExistingFile || fileMode() == ExistingFiles) {
            const QStringList files = selectedHere();
            if (!files.isEmpty() && (fileMode() == ExistingFiles || files.size() == 1)) {
                chosen.clear();
                for (const QString &file : files)
                    chosen.append(QUrl::fromLocalFile(file));
                QDialog::accept();
                return;
            }
        }
        chosen.clear();
        QFileDialog::accept();
    }

private:
    // The files selected in the list of the folder shown, in the list's order; folders aside.
    [[nodiscard]] QStringList selectedHere() const
    {
        const auto *list = findChild<QListView *>(QStringLiteral("listView"));
        if (!list || !list->selectionModel())
            return {};
        const QString here = QDir(directory().absolutePath()).canonicalPath();
        QModelIndexList rows = list->selectionModel()->selectedRows();
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        QStringList files;
        for (const QModelIndex &row : std::as_const(rows)) {
            const QFileInfo info(row.data(QFileSystemModel::FilePathRole).toString());
            if (info.isFile() && QDir(info.absolutePath()).canonicalPath() == here)
                files.append(info.absoluteFilePath());
        }
        return files;
    }
};

// The dialog's own popups (the list's right-click menu, the "Files of type" list) are windows of
// their own, which take the application's palette rather than the dialog's: each wears the
// dialog's as it shows.
class PopupPalette : public QObject
{
public:
    explicit PopupPalette(QWidget *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_dialog) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget != m_dialog && widget->isWindow() && belongs(widget))
                widget->setPalette(m_dialog->palette());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    [[nodiscard]] bool belongs(const QWidget *widget) const
    {
        for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            if (holder == m_dialog)
                return true;
        }
        return false;
    }

    QPointer<QWidget> m_dialog;
};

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
    const QPalette themed = paletteOf(provider ? provider->theme() : themeOf(m_parentWindow));
    // Menus, and the "Files of type" list drawn as one, take the palette Qt keeps for menus; the
    // application's only menus are its choosers'.
    QApplication::setPalette(themed, "QMenu");
    dialog.setPalette(themed);
    new PopupPalette(&dialog);
    // What the choice is for, in the dialog itself, above everything it holds.
    if (!m_message.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            struct Placed {
                QLayoutItem *item;
                int row, column, rows, columns;
            };
            QList<Placed> placed;
            for (int i = grid->count() - 1; i >= 0; --i) {
                Placed p{nullptr, 0, 0, 0, 0};
                grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
                p.item = grid->takeAt(i);
                placed.append(p);
            }
            for (const Placed &p : std::as_const(placed))
                grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
            auto *message = new QLabel(m_message, &dialog);
            message->setObjectName(QStringLiteral("chooserMessage"));
            message->setWordWrap(true);
            message->setContentsMargins(0, 0, 0, 6);
            grid->addWidget(message, 0, 0, 1, std::max(1, grid->columnCount()));
        }
    }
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
    m_dialog = new ChoosingFileDialog;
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
        const auto *choosing = static_cast<const ChoosingFileDialog *>(m_dialog);
        m_selectedFiles = choosing->chosen.isEmpty() ? m_dialog->selectedUrls() : choosing->chosen;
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

std::optional<QUrl> ThemedFileDialog::chooseFolderNow(const QString &title, const QString &message,
                                                      const QString &acceptLabel)
{
    QQuickWindow *window = applicationWindow();
    AppModel *app = AppSingleton::instance;
    QFileDialog dialog;
    ThemedFileDialog settings;
    settings.m_choosesFolder = true;
    settings.m_title = title;
    settings.m_message = message;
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
