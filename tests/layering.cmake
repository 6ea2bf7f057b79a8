# Fails when a source folder includes a header of a folder it may not use:
# the floors are platform/, then shell/, then the subsystems, then app/;
# the kernel and the run host stand on platform/ alone, and platform/core
# is plain C++ without Qt.
#   cmake -DROOT=<source folder> -P layering.cmake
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

if(faults)
  message(FATAL_ERROR "Includes that break the floors:\n${faults}")
endif()
