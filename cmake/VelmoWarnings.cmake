# One place for compiler flags shared by every target.
add_library(velmo_warnings INTERFACE)
target_compile_options(velmo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    -Werror=switch -Werror=return-type)
target_compile_definitions(velmo_warnings INTERFACE
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH)

function(velmo_use_warnings target)
    target_link_libraries(${target} PRIVATE velmo_warnings)
endfunction()

# The Qt and standard headers nearly every source of a library includes, compiled once per library.
function(velmo_precompile_common_headers target)
    target_precompile_headers(${target} PRIVATE
        <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonObject> <QJsonValue> <QList> <QMap>
        <QObject> <QString> <QStringList> <optional>)
endfunction()

# The QML modules' sources (and the type registrations and caches generated for them) also share the
# QML registration and Qt Quick headers.
function(velmo_precompile_quick_headers target)
    velmo_precompile_common_headers(${target})
    target_precompile_headers(${target} PRIVATE
        <QtCore> <QtQml/qqmlregistration.h> <QQmlEngine> <QQuickItem> <QColor>)
endfunction()
