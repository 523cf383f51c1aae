# The Windows installer, VEL-TIRA-Setup-<version>.exe, built beside the
# program: the program and its icon are staged in a folder of their own and
# handed to NSIS (installer/windows/).
set(VEL_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/installer-stage)
set(VEL_WINDOWS_INSTALLER ${CMAKE_BINARY_DIR}/VEL-TIRA-Setup-${PROJECT_VERSION}.exe)
set(VEL_INSTALLER_SOURCES ${CMAKE_SOURCE_DIR}/installer/windows/vel-terminal.nsi
    ${CMAKE_SOURCE_DIR}/installer/windows/make-installer.sh
    ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge.ico)
add_custom_command(
  OUTPUT ${VEL_WINDOWS_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VEL_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEL_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vel-terminal> ${VEL_WINDOWS_STAGE}/vel-terminal.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge.ico
          ${VEL_WINDOWS_STAGE}/vel-terminal.ico
  COMMAND ${CMAKE_STRIP} ${VEL_WINDOWS_STAGE}/vel-terminal.exe
  COMMAND bash ${CMAKE_SOURCE_DIR}/installer/windows/make-installer.sh ${VEL_WINDOWS_STAGE} ${PROJECT_VERSION}
          ${VEL_WINDOWS_INSTALLER}
  DEPENDS vel-terminal ${VEL_INSTALLER_SOURCES}
  COMMENT "Windows installer VEL-TIRA-Setup-${PROJECT_VERSION}.exe"
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${VEL_WINDOWS_INSTALLER})
