# Script mode: collects the fonts the QML screens ask BrandFonts for with literal arguments and
# writes them as C++ initialisers, one per line, so that the application can load their font
# engines before a page first needs them.
#   cmake -DOUTPUT=<file> -DFOLDERS=<folder;folder> -P ScreenFonts.cmake
set(entries)
foreach(folder IN LISTS FOLDERS)
    file(GLOB_RECURSE files "${folder}/*.qml")
    foreach(file IN LISTS files)
        file(READ "${file}" text)
        # text(12, Font.Normal), display(24, Font.Black), mono(11, Font.Medium)
        string(REGEX MATCHALL "BrandFonts\\.(text|display|mono)\\( *[0-9.]+ *, *Font\\.[A-Za-z]+ *\\)" calls "${text}")
        foreach(call IN LISTS calls)
            string(REGEX REPLACE "BrandFonts\\.([a-z]+)\\( *([0-9.]+) *, *Font\\.([A-Za-z]+) *\\)"
                   "BrandFonts::\\1(\\2, QFont::\\3)" entry "${call}")
            list(APPEND entries "${entry}")
        endforeach()
        # displayHeading(50, -0.045)
        string(REGEX MATCHALL "BrandFonts\\.displayHeading\\( *[0-9.]+ *, *-?[0-9.]+ *\\)" calls "${text}")
        foreach(call IN LISTS calls)
            string(REGEX REPLACE "BrandFonts\\.displayHeading\\( *([0-9.]+) *, *(-?[0-9.]+) *\\)"
                   "BrandFonts::displayHeading(\\1, \\2)" entry "${call}")
            list(APPEND entries "${entry}")
        endforeach()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES entries)
list(SORT entries)
list(JOIN entries ",\n" body)
file(WRITE "${OUTPUT}.new" "// Generated from the QML sources by cmake/ScreenFonts.cmake.\n${body},\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
