/*
 * Backs the two category pickers, reading from the project and writing through the project store.
 * Both choices live in one category field, so choosePrimary() and chooseSecondary() each pass the
 * new value together with the stored other one to store(), which joins them into one text. Nothing
 * chosen is kept here: stateChanged makes the pickers read primary() and secondary() again.
 */
#include "listing/CategoryEditorModel.h"

#include "listing/ListingModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "listing/AppStoreCategory.h"

namespace {

// The reverse of the value_or in primary() and secondary(): "None" and an empty option both mean
// no category.
std::optional<QString> nameOf(const QString &option)
{
    if (option.isEmpty() || option == QLatin1String(CategoryEditorModel::none))
        return std::nullopt;
    return option;
}

} // namespace

CategoryEditorModel::CategoryEditorModel(QObject *parent)
    : QObject(parent)
{
}

void CategoryEditorModel::setListing(ListingModel *listing)
{
    if (m_listing == listing)
        return;
    // The connection was made from the store, not from the listing model, so it has to be cut
    // there.
    if (m_listing)
        disconnect(&m_listing->store(), nullptr, this, nullptr);
    m_listing = listing;
    if (m_listing)
        connect(&m_listing->store(), &ProjectStore::revisionChanged, this, &CategoryEditorModel::stateChanged);
    Q_EMIT stateChanged();
}

QStringList CategoryEditorModel::primaryOptions() const
{
    QStringList options;
    // "None" is offered only while no primary is set; once there is one, this list holds
    // categories alone.
    if (primary() == QLatin1String(none))
        options.append(QLatin1String(none));
    options += AppStoreCategory::all();
    return options;
}

QStringList CategoryEditorModel::secondaryOptions() const
{
    QStringList options{QLatin1String(none)};
    const QString first = primary();
    for (const QString &name : AppStoreCategory::all()) {
        if (name != first)
            options.append(name);
    }
    return options;
}

QString CategoryEditorModel::primary() const
{
    if (!m_listing || !m_listing->project())
        return QLatin1String(none);
    return m_listing->project()->primaryCategory().value_or(QLatin1String(none));
}

QString CategoryEditorModel::secondary() const
{
    if (!m_listing || !m_listing->project())
        return QLatin1String(none);
    return m_listing->project()->secondaryCategory().value_or(QLatin1String(none));
}

void CategoryEditorModel::choosePrimary(const QString &option)
{
    // The stored secondary goes along because the field is rewritten as a whole. This check is
    // also what store() relies on when it dereferences the listing and project.
    if (m_listing && m_listing->project())
        store(nameOf(option), m_listing->project()->secondaryCategory());
}

void CategoryEditorModel::chooseSecondary(const QString &option)
{
    if (m_listing && m_listing->project())
        store(m_listing->project()->primaryCategory(), nameOf(option));
}

void CategoryEditorModel::store(const std::optional<QString> &primary, std::optional<QString> secondary)
{
    ProjectRecord *project = m_listing->project();
    // A secondary equal to the new primary goes, rather than storing one category twice.
    if (secondary && primary && *secondary == *primary)
        secondary.reset();
    // Primary and secondary are joined as "Games · Education". Without a primary the text stays
    // empty, so a secondary is dropped along with it. Choosing Education as primary while it is
    // the secondary stores just "Education".
    QString text;
    if (primary) {
        text = *primary;
        if (secondary)
            text += QStringLiteral(" \u00B7 ") + *secondary;
    }
    // While the field is locked nothing is written, and the signal below returns the picker to the
    // stored value.
    if (!VersionLocks::lockReason(*project, ListingFieldKey::category))
        m_listing->store().edit(text, ListingFieldKey::category, project, m_listing->localeCode(), QStringLiteral("user"));
    // A dropped choice still redraws the pickers from the stored values.
    Q_EMIT stateChanged();
}
