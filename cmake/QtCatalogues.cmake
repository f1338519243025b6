# vessoran_qt_catalogues(<variable> <folder>)
# Qt's own catalogues (its context menus, standard buttons and dialogs) for each language the
# application is translated into, as files of Qt's translations folder. The macOS bundle carries
# copies of them: macdeployqt copies Qt's libraries and plugins but none of its translations.
function(vessoran_qt_catalogues variable folder)
    file(GLOB translations "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../translations/vessoran_*.ts")
    set(catalogues)
    foreach(translation IN LISTS translations)
        string(REGEX REPLACE ".*/vessoran_(.+)\\.ts$" "\\1" language "${translation}")
        list(APPEND catalogues "${folder}/qtbase_${language}.qm")
    endforeach()
    set(${variable} "${catalogues}" PARENT_SCOPE)
endfunction()
