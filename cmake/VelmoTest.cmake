# velmo_add_test(<name> [VIEWS] SOURCES <files...> LINKS <targets...>)
# One QtTest binary per area; the CTest label is the folder under tests/.
# VIEWS marks a binary that loads QML views and compares renders: the sanitizer build leaves it out,
# since its C++ runs in the other binaries and its renders need not be checked twice.
function(velmo_add_test name)
    cmake_parse_arguments(ARG "VIEWS" "" "SOURCES;LINKS" ${ARGN})
    if(ARG_VIEWS AND VELMO_SANITIZE)
        return()
    endif()
    if(VELMO_TEST_OBJECTS_FROM)
        velmo_optimised_build_objects(objects ${name} ${ARG_SOURCES})
        add_executable(${name} ${objects})
        set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${name} PRIVATE Qt6::Test velmo_test_start ${ARG_LINKS})
        velmo_add_ctest(${name} ${ARG_VIEWS})
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test velmo_warnings velmo_test_start ${ARG_LINKS})
    target_compile_definitions(${name} PRIVATE
        VELMO_TESTDATA_DIR="${VELMO_TESTDATA_DIR}"
        VELMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(TARGET velmo_screen_test_pch AND "velmo_screenrig" IN_LIST ARG_LINKS)
        target_precompile_headers(${name} REUSE_FROM velmo_screen_test_pch)
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    elseif(TARGET velmo_test_pch)
        # The header text must compile where the precompiled form is refused.
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Network,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:QCoro6::Core,INTERFACE_INCLUDE_DIRECTORIES>)
        target_precompile_headers(${name} REUSE_FROM velmo_test_pch)
        # A test's moc sources are included by the test itself, which leaves this file all but empty:
        # loading the large precompiled header for it would cost far more than compiling it.
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    velmo_test_compile_options(${name})
    velmo_add_ctest(${name} ${ARG_VIEWS})
endfunction()

# The CTest entry of a test binary; the label is the folder under tests/.
function(velmo_add_ctest name views)
    if(VELMO_SANITIZE)
        add_test(NAME ${name} COMMAND "${PROJECT_SOURCE_DIR}/cmake/sanitized-test.sh" $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    get_filename_component(label "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(labels "${label}")
    if(views)
        list(APPEND labels views)
    endif()
    # No QML disk cache: the test stages are files read from the sources, and Qt's cache of one keeps
    # the property indexes of the types it builds on without noticing when one of those gains a
    # property (an alias of the stage then writes another property).
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qml.*=false;QML_DISABLE_DISK_CACHE=1")
endfunction()

# The sanitizer build links the tests' own code from the optimised build's tree instead of compiling
# it again: a test's code is built unoptimised and without sanitizers there, the same code either
# way, and the sanitizers' checks belong to the libraries under test, which this build compiles with
# them (a test's allocations are still tracked for leaks). `out` gets the object files of `target`
# (its C++ sources and its meta-object file) as that tree's Ninja build names them.
function(velmo_optimised_build_objects out target)
    file(RELATIVE_PATH folder "${PROJECT_BINARY_DIR}" "${CMAKE_CURRENT_BINARY_DIR}")
    set(dir "${VELMO_TEST_OBJECTS_FROM}/${folder}/CMakeFiles/${target}.dir")
    set(objects "")
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            list(APPEND objects "${dir}/${source}.o")
        endif()
    endforeach()
    list(APPEND objects "${dir}/${target}_autogen/mocs_compilation.cpp.o")
    # Made by the other tree's build, which scripts/test runs first.
    set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    set(${out} ${objects} PARENT_SCOPE)
endfunction()

# One precompiled header that every test binary reuses: the Qt Core, network and coroutine headers
# most tests include, which cost far more to parse than the tests themselves. QtTest stays out of it,
# since its headers read macros whose values differ from folder to folder.
function(velmo_add_test_precompiled_headers)
    if(VELMO_TEST_OBJECTS_FROM)
        return()
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/velmo_test_pch.cpp")
    if(NOT EXISTS "${source}")
        file(WRITE "${source}" "// The precompiled header's own translation unit.\n")
    endif()
    add_library(velmo_test_pch OBJECT "${source}")
    set_target_properties(velmo_test_pch PROPERTIES AUTOMOC OFF)
    # Qt Network's headers without its QT_NETWORK_LIB definition: a macro defined for the header but
    # not for a test that reuses it makes GCC refuse the precompiled form.
    target_link_libraries(velmo_test_pch PRIVATE Qt6::Core QCoro6::Core velmo_warnings)
    target_include_directories(velmo_test_pch SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Network,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(velmo_test_pch PRIVATE
        VELMO_TESTDATA_DIR="${VELMO_TESTDATA_DIR}"
        VELMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    velmo_test_compile_options(velmo_test_pch)
    target_precompile_headers(velmo_test_pch PRIVATE
        <QtCore> <QJsonArray> <QJsonDocument> <QJsonObject>
        <QJsonValue> <QList> <QMap> <QNetworkAccessManager> <QNetworkReply> <QObject> <QString>
        <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QCoroTask>
        <algorithm> <functional> <memory> <optional>)
endfunction()

# A second precompiled header for the screen tests, which include the rig, the application model,
# the store, the loopback peers and Qt Quick: four times what the first one holds. Made in the folder
# of those tests, so that QtTest's folder macros read the same for it as for them; a test whose other
# libraries change a macro these headers read compiles the header text instead.
function(velmo_add_screen_test_precompiled_headers)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/velmo_screen_test_pch.cpp")
    if(NOT EXISTS "${source}")
        file(WRITE "${source}" "// The precompiled header's own translation unit.\n")
    endif()
    add_library(velmo_screen_test_pch OBJECT "${source}")
    set_target_properties(velmo_screen_test_pch PROPERTIES AUTOMOC OFF)
    target_link_libraries(velmo_screen_test_pch PRIVATE Qt6::Test velmo_screenrig velmo_warnings)
    target_compile_definitions(velmo_screen_test_pch PRIVATE
        VELMO_TESTDATA_DIR="${VELMO_TESTDATA_DIR}"
        VELMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    velmo_test_compile_options(velmo_screen_test_pch)
    target_precompile_headers(velmo_screen_test_pch PRIVATE
        <QtCore> <QJsonArray> <QJsonDocument> <QJsonObject>
        <QJsonValue> <QList> <QMap> <QNetworkAccessManager> <QNetworkReply> <QObject> <QString>
        <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QCoroTask>
        <algorithm> <functional> <memory> <optional>
        <QTest> <QSignalSpy> <QQuickItem> <QQuickView>
        [["ScreenRig.h"]] [["app/AppModel.h"]] [["app/ConnectionModel.h"]] [["app/AccountAssistant.h"]]
        [["ProjectRecord.h"]] [["ProjectStore.h"]] [["LocaleRecord.h"]] [["ModelContext.h"]]
        [["FakeBackend.h"]] [["FakeAppStoreConnect.h"]] [["FakeASCAppModel.h"]])
endfunction()

# Test sources are built for speed of building: the code under test carries the full optimisation
# and both sanitizers. In the optimised build a test compiles unoptimised; in
# the sanitizer build it keeps AddressSanitizer but not UndefinedBehaviorSanitizer, whose checks in
# unoptimised test code cost half again its compile time. The precompiled header takes the same
# options, since GCC refuses one built with others.
function(velmo_test_compile_options target)
    if(VELMO_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    elseif(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# Compiles a target's generated meta-object and QML registration sources without sanitizers.
function(velmo_skip_sanitizer_for_glue target)
    get_target_property(dir ${target} BINARY_DIR)
    set(glue "${dir}/${target}_autogen/mocs_compilation.cpp")
    if(TARGET ${target}_qmltyperegistration)
        list(APPEND glue "${dir}/${target}_qmltyperegistrations.cpp")
    endif()
    # The precompiled header was built with the sanitizers, so these files go without it.
    set_source_files_properties(${glue} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "-fno-sanitize=all" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The optimised build's glue: the QML type registration runs once at start-up, so it is compiled
# unoptimised (a seventh of its -O2 compile time, the longest of the build); the meta-objects serve
# every binding and property read, so they keep light optimisation. Neither uses the precompiled
# header, which was built with the library's own options.
function(velmo_lighten_glue target)
    get_target_property(dir ${target} BINARY_DIR)
    set_source_files_properties("${dir}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-O1" SKIP_PRECOMPILE_HEADERS ON)
    if(TARGET ${target}_qmltyperegistration)
        set_source_files_properties("${dir}/${target}_qmltyperegistrations.cpp" TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "-O0" SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
