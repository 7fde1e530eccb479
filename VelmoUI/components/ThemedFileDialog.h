#pragma once

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QFileDialog;
class Theme;

// The application's file and folder chooser: Qt's widgets dialog (never the desktop's own, which
// would not wear the theme), in the theme's colours, modal over the window of the item it is
// declared in. It chooses several files at once where asked (Ctrl- and Shift-click in its list),
// which Qt 6.4's own Quick dialog cannot. `FileChooser` and `FolderChooser` wrap it with the folder
// the application remembers.
class ThemedFileDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // The values of Qt Quick's `FileDialog.fileMode`, so that a page writes `FileDialog.OpenFiles`.
    enum FileMode { OpenFile = 0, OpenFiles = 1, SaveFile = 2 };
    Q_ENUM(FileMode)

private:
    Q_PROPERTY(int fileMode READ fileMode WRITE setFileMode NOTIFY settingsChanged)
    // A folder rather than files: `fileMode` is then ignored.
    Q_PROPERTY(bool choosesFolder READ choosesFolder WRITE setChoosesFolder NOTIFY settingsChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY settingsChanged)
    Q_PROPERTY(QUrl currentFolder READ currentFolder WRITE setCurrentFolder NOTIFY settingsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY settingsChanged)
    Q_PROPERTY(QString acceptLabel READ acceptLabel WRITE setAcceptLabel NOTIFY settingsChanged)
    // The theme the dialog wears: the `Theme` singleton of the page.
    Q_PROPERTY(QObject *theme READ theme WRITE setTheme NOTIFY settingsChanged)
    // Set before opening, a save chooser's suggested name; after an accept, the first choice.
    Q_PROPERTY(QUrl selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectionChanged)
    Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY selectionChanged)
    Q_PROPERTY(QUrl selectedFolder READ selectedFile NOTIFY selectionChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    // The window it stands over; none before it opens.
    Q_PROPERTY(QWindow *parentWindow READ parentWindow NOTIFY visibleChanged)

public:
    explicit ThemedFileDialog(QObject *parent = nullptr);
    ~ThemedFileDialog() override;

    [[nodiscard]] int fileMode() const { return m_fileMode; }
    void setFileMode(int mode);
    [[nodiscard]] bool choosesFolder() const { return m_choosesFolder; }
    void setChoosesFolder(bool folder);
    [[nodiscard]] QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    [[nodiscard]] QUrl currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QUrl &folder);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString acceptLabel() const { return m_acceptLabel; }
    void setAcceptLabel(const QString &label);
    [[nodiscard]] QObject *theme() const { return m_theme; }
    void setTheme(QObject *theme);
    [[nodiscard]] QUrl selectedFile() const { return m_selectedFiles.value(0); }
    void setSelectedFile(const QUrl &file);
    [[nodiscard]] QList<QUrl> selectedFiles() const { return m_selectedFiles; }
    [[nodiscard]] bool isVisible() const;
    [[nodiscard]] QWindow *parentWindow() const { return m_parentWindow; }

    // Shows the dialog and returns at once; `accepted` or `rejected` follows. Where no dialog can
    // show (an application without widgets), it says so and answers as rejected.
    Q_INVOKABLE void open();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void reject();
    Q_INVOKABLE void close() { reject(); }

    // The widgets palette of a theme: its page, field and text colours, the accent for a choice.
    [[nodiscard]] static QPalette paletteOf(const Theme &theme);
    // Asks for a folder at once, over the application's window, in its theme, where the user last
    // chose a file, and remembers the choice for the next chooser; none when cancelled. The message
    // says in the dialog what the folder is for.
    [[nodiscard]] static std::optional<QUrl> chooseFolderNow(const QString &title, const QString &message,
                                                             const QString &acceptLabel);

Q_SIGNALS:
    void settingsChanged();
    void selectionChanged();
    void visibleChanged();
    void accepted();
    void rejected();

private:
    void configure(QFileDialog &dialog) const;
    [[nodiscard]] QWindow *windowOfItem() const;
    void finish(bool accepted);

    int m_fileMode = OpenFile;
    bool m_choosesFolder = false;
    QStringList m_nameFilters;
    QUrl m_currentFolder;
    QString m_title;
    QString m_message;
    QString m_acceptLabel;
    QPointer<QObject> m_theme;
    QList<QUrl> m_selectedFiles;
    QPointer<QWindow> m_parentWindow;
    QFileDialog *m_dialog = nullptr;
};
