# The Windows installer, VEL-TIRA-Setup-<version>.exe, built beside the
# program: the program, its icon, the licence and the third-party notices
# are staged in a folder of their own and handed to NSIS
# (installer/windows/).
#
# Signing: -DVEL_SIGN_CERT=<PEM certificate> -DVEL_SIGN_KEY=<PEM key>, or
# -DVEL_SIGN_PKCS12=<file> -DVEL_SIGN_PASS_FILE=<file holding its password>,
# and -DVEL_SIGN_TIMESTAMP=<RFC 3161 server> (`make windows SIGN_CERT=...`
# passes them); without a certificate the build says it is unsigned.
set(VEL_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/installer-stage)
set(VEL_WINDOWS_INSTALLER ${CMAKE_BINARY_DIR}/VEL-TIRA-Setup-${PROJECT_VERSION}.exe)
set(VEL_INSTALLER_SOURCES ${CMAKE_SOURCE_DIR}/installer/windows/vel-terminal.nsi
    ${CMAKE_SOURCE_DIR}/installer/windows/make-installer.sh ${CMAKE_SOURCE_DIR}/installer/windows/sign.sh
    ${CMAKE_SOURCE_DIR}/installer/windows/third-party-notices.sh ${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge.ico)
foreach(setting VEL_SIGN_CERT VEL_SIGN_KEY VEL_SIGN_PKCS12 VEL_SIGN_PASS_FILE VEL_SIGN_TIMESTAMP)
  set(${setting} "${${setting}}" CACHE STRING "Signing of the Windows program and installer (cmake/windows-installer.cmake)")
endforeach()
# A change of certificate makes the installer anew; the files themselves
# are named, never copied into the build folder.
set(VEL_SIGN_ENV VEL_SIGN_CERT=${VEL_SIGN_CERT} VEL_SIGN_KEY=${VEL_SIGN_KEY} VEL_SIGN_PKCS12=${VEL_SIGN_PKCS12}
    VEL_SIGN_PASS_FILE=${VEL_SIGN_PASS_FILE} VEL_SIGN_TIMESTAMP=${VEL_SIGN_TIMESTAMP})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/installer-signing.txt CONTENT "${VEL_SIGN_ENV}\n")
set(VEL_SIGN_FILES)
foreach(f ${VEL_SIGN_CERT} ${VEL_SIGN_KEY} ${VEL_SIGN_PKCS12} ${VEL_SIGN_PASS_FILE})
  list(APPEND VEL_SIGN_FILES ${f})
endforeach()
add_custom_command(
  OUTPUT ${VEL_WINDOWS_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VEL_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEL_WINDOWS_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vel-terminal> ${VEL_WINDOWS_STAGE}/vel-terminal.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge.ico
          ${VEL_WINDOWS_STAGE}/vel-terminal.ico
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${VEL_WINDOWS_STAGE}/LICENSE.txt
  COMMAND bash ${CMAKE_SOURCE_DIR}/installer/windows/third-party-notices.sh ${VEL_WINDOWS_LIBS_PREFIX}
          ${VEL_WINDOWS_STAGE}/THIRD-PARTY-NOTICES.txt
  COMMAND ${CMAKE_STRIP} ${VEL_WINDOWS_STAGE}/vel-terminal.exe
  COMMAND ${CMAKE_COMMAND} -E env ${VEL_SIGN_ENV} bash ${CMAKE_SOURCE_DIR}/installer/windows/make-installer.sh
          ${VEL_WINDOWS_STAGE} ${PROJECT_VERSION} ${VEL_WINDOWS_INSTALLER}
  DEPENDS vel-terminal ${VEL_INSTALLER_SOURCES} ${CMAKE_BINARY_DIR}/installer-signing.txt ${VEL_SIGN_FILES}
          ${VEL_WINDOWS_LIBS_PREFIX}/SOURCES
  COMMENT "Windows installer VEL-TIRA-Setup-${PROJECT_VERSION}.exe"
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${VEL_WINDOWS_INSTALLER})
