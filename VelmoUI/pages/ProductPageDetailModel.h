#pragma once

#include "CustomProductPage.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppModel;
class ASCClient;

// One keyword chip of the page detail sheet.
struct PageKeywordChip {
    Q_GADGET
    QML_VALUE_TYPE(pageKeywordChip)
    Q_PROPERTY(QString keyword MEMBER keyword CONSTANT)
    Q_PROPERTY(bool chosen MEMBER chosen CONSTANT)

public:
    QString keyword;
    bool chosen = false;
    friend bool operator==(const PageKeywordChip &, const PageKeywordChip &) = default;
};

// One image accepted for a page's screenshot sets.
struct PageShot {
    QByteArray data;
    QString fileName;
    QString displayType;
};

// The detail sheet of one custom product page in App Store Connect: the promotional text, search
// keywords and screenshots of one localization (the primary locale's, else the first). Every change
// goes to App Store Connect at once. The page is the copy taken when the sheet opened.
class ProductPageDetailModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The product pages screen opens it")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool editable READ editable CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY stateChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stateChanged)
    Q_PROPERTY(bool overLimit READ overLimit NOTIFY stateChanged)
    Q_PROPERTY(bool canSaveText READ canSaveText NOTIFY stateChanged)
    Q_PROPERTY(QString saveTextTitle READ saveTextTitle NOTIFY stateChanged)
    Q_PROPERTY(QString keywordHint READ keywordHint CONSTANT)
    Q_PROPERTY(QList<PageKeywordChip> chips READ chips NOTIFY stateChanged)
    Q_PROPERTY(bool hasKeywords READ hasKeywords CONSTANT)
    Q_PROPERTY(bool canSaveKeywords READ canSaveKeywords NOTIFY stateChanged)
    Q_PROPERTY(QString saveKeywordsTitle READ saveKeywordsTitle NOTIFY stateChanged)
    Q_PROPERTY(QString shotsSummary READ shotsSummary NOTIFY stateChanged)
    Q_PROPERTY(bool canAddShots READ canAddShots NOTIFY stateChanged)
    Q_PROPERTY(QString addShotsTitle READ addShotsTitle NOTIFY stateChanged)
    Q_PROPERTY(QString shotsHint READ shotsHint CONSTANT)
    Q_PROPERTY(bool picking READ picking WRITE setPicking NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    static constexpr qsizetype limit = 170;

    ProductPageDetailModel(AppModel *app, CustomProductPage page, QStringList availableKeywords,
                           std::function<void()> close, QObject *parent = nullptr);

    [[nodiscard]] const CustomProductPage &page() const { return m_page; }
    [[nodiscard]] std::optional<CustomProductPage::Localization> localization() const;

    [[nodiscard]] QString title() const { return m_page.name; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool editable() const { return m_page.isEditable(); }
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] bool overLimit() const;
    [[nodiscard]] bool canSaveText() const;
    [[nodiscard]] QString saveTextTitle() const;
    [[nodiscard]] QString keywordHint() const;
    [[nodiscard]] QList<PageKeywordChip> chips() const;
    [[nodiscard]] bool hasKeywords() const { return !m_available.isEmpty(); }
    [[nodiscard]] bool canSaveKeywords() const;
    [[nodiscard]] QString saveKeywordsTitle() const;
    [[nodiscard]] QString shotsSummary() const;
    [[nodiscard]] bool canAddShots() const;
    [[nodiscard]] QString addShotsTitle() const;
    [[nodiscard]] QString shotsHint() const;
    [[nodiscard]] bool picking() const { return m_picking; }
    void setPicking(bool picking);
    [[nodiscard]] QString message() const { return m_message.value_or(QString()); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QSet<QString> chosen() const { return m_chosen; }
    [[nodiscard]] bool keywordsRead() const { return m_keywordsRead; }
    [[nodiscard]] bool busy() const { return m_busy.has_value(); }

    QCoro::Task<> load();
    QCoro::Task<> saveText();
    QCoro::Task<> saveKeywords();
    // Vets the picked files, uploads the accepted ones and reports; see `vet`.
    QCoro::Task<> addScreenshots(QStringList paths);
    Q_INVOKABLE void startSaveText() { saveText(); }
    Q_INVOKABLE void startSaveKeywords() { saveKeywords(); }
    Q_INVOKABLE void startAddScreenshots(const QList<QUrl> &files);
    Q_INVOKABLE void toggleKeyword(const QString &keyword);
    Q_INVOKABLE void close();

    struct Vetted {
        QList<PageShot> shots;
        qsizetype skipped = 0;
        QString report;
    };
    // The files in the order people see them (digits as numbers), each taken when it is an image
    // of an exact App Store size of the platform without alpha.
    [[nodiscard]] static Vetted vet(QStringList paths, const QString &platform);

Q_SIGNALS:
    void stateChanged();

private:
    [[nodiscard]] QString platform() const;
    [[nodiscard]] std::unique_ptr<ASCClient> client() const;
    void begin(const QString &tag);
    // Counts a screenshot uploaded into a set of the edited localization, so that the summary
    // shows it without a new read.
    void countUploaded(const QString &localizationID, const QString &setID, const QString &displayType);

    QPointer<AppModel> m_app;
    CustomProductPage m_page;
    QStringList m_available;
    std::function<void()> m_close;
    QString m_text;
    QSet<QString> m_chosen;
    bool m_keywordsRead = false; // a save replaces the page's keywords, so only after a good read
    std::optional<QString> m_busy;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    bool m_picking = false;
    // Display type to set id; kept over the sheet's upload runs so a set made by one is reused.
    QHash<QString, QString> m_setIDs;
};
