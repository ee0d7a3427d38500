# The include walls of the layers, read from the sources (cmake -P):
#   SOURCE_DIR  the src/ folder
#   QT_HEADERS  the include folders of Qt Gui, Widgets and PrintSupport, joined by "|"
# Fails, naming every offending line, on a quoted include that climbs out of its folder, on a
# Qt Gui, Widgets or PrintSupport header below the screens and the class library, and on a
# screen model included from the import engine.
cmake_minimum_required(VERSION 3.21)

set(headless_layers data core services library import models cli)
string(REPLACE "|" ";" qt_gui_folders "${QT_HEADERS}")
set(gui_modules QtGui QtWidgets QtPrintSupport)

# Whether `header` (as written between <>) is a header of Qt Gui, Widgets or PrintSupport.
function(is_gui_header header out)
  set(found FALSE)
  foreach(module IN LISTS gui_modules)
    if(header STREQUAL module OR header MATCHES "^${module}/")
      set(found TRUE)
    endif()
  endforeach()
  foreach(folder IN LISTS qt_gui_folders)
    get_filename_component(leaf "${folder}" NAME)
    if(leaf IN_LIST gui_modules AND EXISTS "${folder}/${header}")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer "${source}")
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"\\.\\./")
      list(APPEND faults "${source}: climbs out of its folder: ${line}")
    endif()
    if(layer IN_LIST headless_layers AND line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      is_gui_header("${CMAKE_MATCH_1}" gui)
      if(gui)
        list(APPEND faults "${source}: a Qt Gui, Widgets or PrintSupport header below the screens: ${line}")
      endif()
    endif()
    if(layer STREQUAL "import" AND line MATCHES "#[ \t]*include[ \t]*[\"<]models/")
      list(APPEND faults "${source}: the import engine includes a screen model: ${line}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "Include walls broken:\n${report}")
endif()
message(STATUS "Include walls hold in ${checked} files")
