# velmo_add_test(<name> SOURCES <files...> LINKS <targets...>)
# One QtTest binary per area; the CTest label is the folder under tests/.
function(velmo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test velmo_warnings ${ARG_LINKS})
    target_compile_definitions(${name} PRIVATE
        VELMO_TESTDATA_DIR="${VELMO_TESTDATA_DIR}"
        VELMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    get_filename_component(label "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set_tests_properties(${name} PROPERTIES
        LABELS "${label}"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qml.*=false")
endfunction()
