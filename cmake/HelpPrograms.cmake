# help_program(TARGET SUMMARY): one of the tool set's programs. It is
# installed in bin/ with its bash completion, built by the `programs`
# target, listed with its summary in the package's description and run by
# the package test; its manual page is man/TARGET.1.
function(help_program target summary)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/completion/helptools.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${target})
  set_property(GLOBAL APPEND PROPERTY HELP_PROGRAMS ${target})
  string(LENGTH "${target}" length)
  math(EXPR pad "10 - ${length}")
  string(REPEAT " " ${pad} blanks)
  set_property(GLOBAL APPEND_STRING PROPERTY HELP_PROGRAM_LINES " ${target}${blanks}${summary}\n")
endfunction()

# The `programs` target, once every folder has named its programs, and
# build/programs.txt: "NAME PATH" a line, where each is built.
function(help_programs_target)
  get_property(programs GLOBAL PROPERTY HELP_PROGRAMS)
  add_custom_target(programs)
  add_dependencies(programs ${programs})
  set(lines)
  foreach(program ${programs})
    string(APPEND lines "${program} $<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/programs.txt CONTENT "${lines}")
endfunction()
