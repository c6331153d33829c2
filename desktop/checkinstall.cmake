# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks the installed tree as a desktop sees it:
# every file in its place, the menu entry valid, the software-centre data matching the entry
# and the icon. Run by CTest with BUILD, PREFIX, DESKTOP_FILE_VALIDATE and APPSTREAMCLI set.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(file
        bin/orsavine
        bin/orsavine-book
        share/applications/orsavine.desktop
        share/icons/hicolor/scalable/apps/orsavine.svg
        share/icons/hicolor/48x48/apps/orsavine.png
        share/icons/hicolor/256x256/apps/orsavine.png
        share/man/man1/orsavine.1.gz
        share/man/man1/orsavine-book.1.gz
        share/doc/orsavine/copyright
        share/doc/orsavine/changelog.gz)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/orsavine.desktop
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${PREFIX}
    COMMAND_ERROR_IS_FATAL ANY)
