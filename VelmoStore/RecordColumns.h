#pragma once

#include "PersistentRecord.h"
#include "SqlValue.h"

// A record type's stored properties are declared once, in a list of its columns in schema order:
// a macro that applies its argument X to each column as
//     X(keep, Type, name, Name, kind, declaredDefault)
//   keep            how the record holds the value:
//                     value     as read;
//                     key       as read, and also with the row's key when a member list is loaded
//                               unread, so that reading it reads nothing else;
//                     deferred  a QString kept as undecoded UTF-8 until first read;
//                     lazy      QByteArray left out of member lists, read from the store on first use;
//                     large     std::optional<QByteArray> whose presence alone is read with the row
//                               (its length), the bytes on first use; an update keeps a value never
//                               read as stored. Such columns stand last in the table (see StoreSchema);
//                     owner     the "project" column: the owning project's row, no property of its own;
//                     list      a project's list of members: no column, a change signal only.
//   Type            the property's type (a type with a comma needs an alias, as TextMap);
//   name, Name      getter, key path and column; the setter's suffix;
//   kind            its PropertyKind;
//   declaredDefault the column's default in the schema, "" for none (a new record starts with it).
//
// Inside the class the list gives, in turn, VELMO_RECORD_PROPERTY (the Q_PROPERTY lines),
// VELMO_RECORD_ACCESSORS (getters and setters), VELMO_RECORD_SIGNAL (one change signal per
// property) and VELMO_RECORD_MEMBER (the members m_<name>); VELMO_RECORD_TABLE in the .cpp gives
// the schema description, the binding of the columns and the adoption of a stored row. A new
// stored property is one line in the list, after the last column (where ALTER TABLE puts it),
// plus the migration step that adds its column.

// Properties: every kept value but the owner and the lists.
#define VELMO_RECORD_IF_PROPERTY_value(...) __VA_ARGS__
#define VELMO_RECORD_IF_PROPERTY_key(...) __VA_ARGS__
#define VELMO_RECORD_IF_PROPERTY_deferred(...) __VA_ARGS__
#define VELMO_RECORD_IF_PROPERTY_lazy(...) __VA_ARGS__
#define VELMO_RECORD_IF_PROPERTY_large(...) __VA_ARGS__
#define VELMO_RECORD_IF_PROPERTY_owner(...)
#define VELMO_RECORD_IF_PROPERTY_list(...)

// Change signals: the properties' and the lists'.
#define VELMO_RECORD_IF_SIGNAL_value(...) __VA_ARGS__
#define VELMO_RECORD_IF_SIGNAL_key(...) __VA_ARGS__
#define VELMO_RECORD_IF_SIGNAL_deferred(...) __VA_ARGS__
#define VELMO_RECORD_IF_SIGNAL_lazy(...) __VA_ARGS__
#define VELMO_RECORD_IF_SIGNAL_large(...) __VA_ARGS__
#define VELMO_RECORD_IF_SIGNAL_owner(...)
#define VELMO_RECORD_IF_SIGNAL_list(...) __VA_ARGS__

#define VELMO_RECORD_STORAGE_value(Type) Type
#define VELMO_RECORD_STORAGE_key(Type) KeyColumn<Type>
#define VELMO_RECORD_STORAGE_deferred(Type) DeferredText
#define VELMO_RECORD_STORAGE_lazy(Type) LazyBytes
#define VELMO_RECORD_STORAGE_large(Type) LargeBytes
#define VELMO_RECORD_STORAGE_owner(Type) Type
#define VELMO_RECORD_STORAGE_list(Type) Type

#define VELMO_RECORD_LAZY_value false
#define VELMO_RECORD_LAZY_key false
#define VELMO_RECORD_LAZY_deferred false
#define VELMO_RECORD_LAZY_lazy true
#define VELMO_RECORD_LAZY_large true
#define VELMO_RECORD_LAZY_owner false
#define VELMO_RECORD_LAZY_list false

#define VELMO_RECORD_KEYED_value false
#define VELMO_RECORD_KEYED_key true
#define VELMO_RECORD_KEYED_deferred false
#define VELMO_RECORD_KEYED_lazy false
#define VELMO_RECORD_KEYED_large false
#define VELMO_RECORD_KEYED_owner false
#define VELMO_RECORD_KEYED_list false

#define VELMO_RECORD_BIND_value(name) binder.bind(columnValue(m_##name, QLatin1String(#name)));
#define VELMO_RECORD_BIND_key(name) VELMO_RECORD_BIND_value(name)
#define VELMO_RECORD_BIND_deferred(name) VELMO_RECORD_BIND_value(name)
#define VELMO_RECORD_BIND_lazy(name) VELMO_RECORD_BIND_value(name)
#define VELMO_RECORD_BIND_large(name)  \
    if (binder.isUpdating())            \
        binder.bindKept(m_##name);      \
    else                                \
        VELMO_RECORD_BIND_value(name)
#define VELMO_RECORD_BIND_owner(name) binder.bind(ownerRow());
#define VELMO_RECORD_BIND_list(name)

#define VELMO_RECORD_ADOPT_value(name) SqlValue::from(row, column++, m_##name);
#define VELMO_RECORD_ADOPT_key(name) VELMO_RECORD_ADOPT_value(name)
#define VELMO_RECORD_ADOPT_deferred(name) VELMO_RECORD_ADOPT_value(name)
#define VELMO_RECORD_ADOPT_lazy(name) VELMO_RECORD_ADOPT_value(name)
#define VELMO_RECORD_ADOPT_large(name) VELMO_RECORD_ADOPT_value(name)
#define VELMO_RECORD_ADOPT_owner(name) ++column;
#define VELMO_RECORD_ADOPT_list(name)

// A row of a member list loaded unread holds the key, then the key columns in schema order.
#define VELMO_RECORD_ADOPT_KEY_value(name)
#define VELMO_RECORD_ADOPT_KEY_key(name) SqlValue::from(row, column++, m_##name);
#define VELMO_RECORD_ADOPT_KEY_deferred(name)
#define VELMO_RECORD_ADOPT_KEY_lazy(name)
#define VELMO_RECORD_ADOPT_KEY_large(name)
#define VELMO_RECORD_ADOPT_KEY_owner(name)
#define VELMO_RECORD_ADOPT_KEY_list(name)

#define VELMO_RECORD_PROPERTY(keep, Type, name, Name, kind, declared) \
    VELMO_RECORD_IF_PROPERTY_##keep(Q_PROPERTY(Type name READ name WRITE set##Name NOTIFY name##Changed))

#define VELMO_RECORD_ACCESSORS(keep, Type, name, Name, kind, declared)                                    \
    VELMO_RECORD_IF_PROPERTY_##keep(                                                                      \
        [[nodiscard]] Type name() const { return columnValue(m_##name, QLatin1String(#name)); }          \
        void set##Name(const Type &value) {                                                               \
            if (writeColumn(m_##name, value, QLatin1String(#name)))                                       \
                Q_EMIT name##Changed();                                                                   \
        })

#define VELMO_RECORD_SIGNAL(keep, Type, name, Name, kind, declared) VELMO_RECORD_IF_SIGNAL_##keep(void name##Changed();)

#define VELMO_RECORD_MEMBER(keep, Type, name, Name, kind, declared) \
    VELMO_RECORD_IF_PROPERTY_##keep(VELMO_RECORD_STORAGE_##keep(Type) m_##name = declaredValue<Type>(declared);)

#define VELMO_RECORD_DESCRIBE(keep, Type, name, Name, kind, declared) \
    PropertyDescription{QStringLiteral(#name), PropertyKind::kind, QStringLiteral(declared), VELMO_RECORD_LAZY_##keep, \
                        VELMO_RECORD_KEYED_##keep},

#define VELMO_RECORD_BIND(keep, Type, name, Name, kind, declared) VELMO_RECORD_BIND_##keep(name)
#define VELMO_RECORD_ADOPT(keep, Type, name, Name, kind, declared) VELMO_RECORD_ADOPT_##keep(name)
#define VELMO_RECORD_ADOPT_KEY(keep, Type, name, Name, kind, declared) VELMO_RECORD_ADOPT_KEY_##keep(name)

// The schema description, binding and row adoption (whole, or of the key columns) of a record
// type, from its column list.
#define VELMO_RECORD_TABLE(Record, COLUMNS)                                 \
    QList<PropertyDescription> Record::schemaDescription()                  \
    {                                                                       \
        return {COLUMNS(VELMO_RECORD_DESCRIBE)};                            \
    }                                                                       \
    void Record::bindColumns(RowBinder &binder) const                       \
    {                                                                       \
        COLUMNS(VELMO_RECORD_BIND)                                          \
    }                                                                       \
    void Record::adoptRow(const StoredRow &row)                             \
    {                                                                       \
        int column = 1;                                                     \
        COLUMNS(VELMO_RECORD_ADOPT)                                         \
    }                                                                       \
    void Record::adoptKeyColumns([[maybe_unused]] const StoredRow &row)     \
    {                                                                       \
        [[maybe_unused]] int column = 1;                                    \
        COLUMNS(VELMO_RECORD_ADOPT_KEY)                                     \
    }
