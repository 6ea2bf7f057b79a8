# The program directory build/dist: everything the programs need at start,
# listed here and nowhere else.  Included after every folder's targets.

# The programs and the kernel library.
set_target_properties(Mvxshl32 MORVEX32 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MVX_DIST_DIR})
set_target_properties(mvxkernel PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${MVX_DIST_DIR})
# The run host loads the kernel and its catalogue from beside itself.
add_dependencies(MORVEX32 mvxkernel)

set(MVX_DIST_FILES)

# mvx_dist_copy(<folder in dist, "" for dist itself> <source files>...):
# copies taken at build time, so an edited source is copied again.
function(mvx_dist_copy dest)
  set(dir ${MVX_DIST_DIR})
  if(dest)
    set(dir ${MVX_DIST_DIR}/${dest})
  endif()
  foreach(src IN LISTS ARGN)
    get_filename_component(name ${src} NAME)
    set(out ${dir}/${name})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
      DEPENDS ${src})
    list(APPEND MVX_DIST_FILES ${out})
  endforeach()
  set(MVX_DIST_FILES ${MVX_DIST_FILES} PARENT_SCOPE)
endfunction()

# The kernel's message catalogue, which the run host reads.
mvx_dist_copy("" ${CMAKE_SOURCE_DIR}/kernel/err.txt)

# The example decks and the files their forms name.
file(GLOB_RECURSE MVX_EXAMPLE_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}/examples ${CMAKE_SOURCE_DIR}/examples/*)
foreach(f IN LISTS MVX_EXAMPLE_FILES)
  get_filename_component(sub ${f} DIRECTORY)
  if(sub)
    set(sub /${sub})
  endif()
  mvx_dist_copy(examples${sub} ${CMAKE_SOURCE_DIR}/examples/${f})
endforeach()

# The list files that forms name from the root ("\MVXWIN\Month1.dat") are
# found under the program directory.
mvx_dist_copy(MVXWIN ${CMAKE_SOURCE_DIR}/inputforms/MVXWIN/Month1.dat ${CMAKE_SOURCE_DIR}/inputforms/MVXWIN/Length.dat)

# The component-information files of the kernel's types and the builder's
# example header, in the MORVEX directory (the program directory).
foreach(f TYPE1.INF TYPE2.INF TYPE3.INF TYPE5.INF)
  mvx_dist_copy(INFO ${CMAKE_SOURCE_DIR}/inputforms/INFO/${f})
endforeach()
mvx_dist_copy("" ${CMAKE_SOURCE_DIR}/inputforms/Header.txt)

# The help documents of the Help menu's help files (MVXSHELL.HLP is served
# by MVXSHELL.txt, and so on).
foreach(f MVXSHELL.txt QELDAR.txt Types.txt Typeindx.txt Error.txt)
  mvx_dist_copy("" ${CMAKE_SOURCE_DIR}/docs/help/${f})
endforeach()

# Default settings and run options, written by the shell's own writers so
# they always match the reader.
set(MVX_DEFAULTS ${MVX_DIST_DIR}/MVXSHELL.DFT ${MVX_DIST_DIR}/CNFGMV.MVX ${MVX_DIST_DIR}/MVXSHELL.INI)
add_custom_command(
  OUTPUT ${MVX_DEFAULTS}
  COMMAND mkdefaults ${MVX_DIST_DIR}
  DEPENDS mkdefaults
  COMMENT "Writing the default settings of the program directory")
list(APPEND MVX_DIST_FILES ${MVX_DEFAULTS})

# The example form's encoded twin, written by the format's own encoder.
add_custom_command(
  OUTPUT ${MVX_DIST_DIR}/examples/TANKFORM.QLX
  COMMAND mkencoded ${CMAKE_SOURCE_DIR}/examples/TANKFORM.QLD ${MVX_DIST_DIR}/examples/TANKFORM.QLX
  DEPENDS mkencoded ${CMAKE_SOURCE_DIR}/examples/TANKFORM.QLD
  COMMENT "Encoding the example input form")
list(APPEND MVX_DIST_FILES ${MVX_DIST_DIR}/examples/TANKFORM.QLX)

# The files alone, for the tests that read them; dist is the whole folder.
add_custom_target(dist_files DEPENDS ${MVX_DIST_FILES})
add_custom_target(dist ALL DEPENDS dist_files Mvxshl32 MORVEX32 mvxkernel)
