# The help file "pelmora.chm", compiled from the pages of resources/help/ at
# build time and left in the build's top folder, beside pelmora.exe in the
# Windows builds; the native build's tests read it back.  The compiler is
# scripts/help_compile.pas over the HTML Help library of Debian's Free Pascal
# (the packages fp-compiler and fp-units-misc that scripts/setup installs):
# built once per build tree, it compiles the file in a fraction of a second.
find_program(PELMORA_FPC fpc REQUIRED)

file(GLOB PELMORA_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*)
set(PELMORA_HELP_TOOL_DIR ${CMAKE_BINARY_DIR}/help_tool)
set(PELMORA_HELP_COMPILER ${PELMORA_HELP_TOOL_DIR}/help_compile)
set(PELMORA_HELP_FILE ${CMAKE_BINARY_DIR}/pelmora.chm)

add_custom_command(OUTPUT ${PELMORA_HELP_COMPILER}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PELMORA_HELP_TOOL_DIR}
                   COMMAND ${PELMORA_FPC} -v0 -l- -O1 -FE${PELMORA_HELP_TOOL_DIR}
                           -o${PELMORA_HELP_COMPILER} ${CMAKE_SOURCE_DIR}/scripts/help_compile.pas
                   DEPENDS ${CMAKE_SOURCE_DIR}/scripts/help_compile.pas
                   COMMENT "Building the help compiler")
add_custom_command(OUTPUT ${PELMORA_HELP_FILE}
                   COMMAND ${PELMORA_HELP_COMPILER} ${CMAKE_SOURCE_DIR}/resources/help/pelmora.hhp
                           ${PELMORA_HELP_FILE}
                   DEPENDS ${PELMORA_HELP_COMPILER} ${PELMORA_HELP_PAGES}
                   COMMENT "Compiling the help file pelmora.chm")
add_custom_target(help_file ALL DEPENDS ${PELMORA_HELP_FILE})
