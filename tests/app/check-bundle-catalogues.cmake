# cmake -DFOLDER=<Qt's translations> -P check-bundle-catalogues.cmake
# The files the macOS bundle copies into Resources/translations, as the bundle's CMake lists them
# for the Qt found: Qt's German catalogue among them, and there to be copied.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/QtCatalogues.cmake")
vessoran_qt_catalogues(catalogues "${FOLDER}")
list(TRANSFORM catalogues REPLACE ".*/" "" OUTPUT_VARIABLE names)
if(NOT "qtbase_de.qm" IN_LIST names)
    message(FATAL_ERROR "The bundle's Qt catalogues (${names}) leave out qtbase_de.qm")
endif()
foreach(catalogue IN LISTS catalogues)
    if(NOT EXISTS "${catalogue}")
        message(FATAL_ERROR "${catalogue} does not exist")
    endif()
endforeach()
message(STATUS "The bundle copies ${names}")
