# Fails when a source folder includes a header of a folder it may not use:
# the floors are platform/, then shell/, then the subsystems, then app/;
# the kernel and the run host stand on platform/ alone, and platform/core
# is plain C++ without Qt.  Also fails when a source of a library that must
# be plain C++ (every *_core library) includes a Qt header or one of
# platform/ui (our layer on Qt), itself or through the project's headers it
# includes.
#   cmake -DROOT=<source folder> [-DQT_FREE=<file>] -P layering.cmake
# QT_FREE names a file of "<library>|<source>" lines (tests/CMakeLists.txt
# writes it from the libraries' sources).
cmake_minimum_required(VERSION 3.25)
set(may_include_platform platform)
set(may_include_kernel kernel platform)
set(may_include_runhost runhost platform)
set(may_include_shell shell platform)
set(may_include_inputforms inputforms shell platform)
set(may_include_plot plot shell platform)
set(may_include_tables tables inputforms shell platform)
set(may_include_app app inputforms plot tables shell platform)
set(folders platform kernel runhost shell inputforms plot tables app)

set(faults "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/[^\"]*\"")
        set(target "${CMAKE_MATCH_1}")
        if(target IN_LIST folders AND NOT target IN_LIST may_include_${folder})
          string(APPEND faults "  ${shown}: ${line}\n")
        endif()
      endif()
      if(shown MATCHES "^platform/core/" AND line MATCHES "#[ \t]*include[ \t]*<Q")
        string(APPEND faults "  ${shown} (no Qt in platform/core): ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The project header a quoted include names, or "" for a system one.
function(project_header line out)
  set(${out} "" PARENT_SCOPE)
  if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"" AND EXISTS "${ROOT}/${CMAKE_MATCH_1}")
    set(${out} "${ROOT}/${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

if(QT_FREE)
  file(STRINGS "${QT_FREE}" rows)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 library)
    list(GET row 1 start)
    # Walks the project headers the source includes, each once.
    set(pending "${start}")
    set(seen "${start}")
    while(pending)
      list(POP_FRONT pending source)
      file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*(<Q|\"platform/ui/)")
          list(APPEND qt_faults "  ${shown} (no Qt in ${library}): ${line}\n")
        endif()
        project_header("${line}" header)
        if(header AND NOT header IN_LIST seen)
          list(APPEND seen "${header}")
          list(APPEND pending "${header}")
        endif()
      endforeach()
    endwhile()
  endforeach()
  if(qt_faults)
    list(REMOVE_DUPLICATES qt_faults)
    list(JOIN qt_faults "" qt_faults)
    string(APPEND faults "${qt_faults}")
  endif()
endif()

if(faults)
  message(FATAL_ERROR "Includes that break the floors:\n${faults}")
endif()
