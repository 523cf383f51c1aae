; Per-user installer of the terminal for Windows: no elevation, installed
; under %LOCALAPPDATA%\Programs\VEL-TIRA (or the folder an earlier
; installation chose: an upgrade goes in place), a Start-menu shortcut, and
; an uninstaller registered under HKCU that removes exactly the files the
; installer put in place (files.nsh lists them; make-installer.sh writes it
; from the staged folder). The pages a Windows user expects (welcome,
; licence, folder, progress, finish with "Start VEL-TIRA") in English,
; Georgian or Russian, after the system's language. A running copy of the
; program is asked to close first. Silent with /S.
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<staged folder> -DOUTFILE=<setup.exe> vel-terminal.nsi
; SIGN: a command that signs the file named by %1 in place (the uninstaller
; is signed as it is written into the setup).
; A 64-bit installer for the 64-bit program (it also runs where only 64-bit
; Windows support is present, as under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "VEL-TIRA-Setup-${VERSION}.exe"
!endif

!define APP_NAME "VEL-TIRA Vovizaz Client Terminal"
!define APP_KEY "VEL-TIRA"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_KEY}"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"

!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_KEY}"
; An earlier installation's folder, wherever the user put it.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
!ifdef SIGN
  !uninstfinalize '${SIGN}'
!endif

!define MUI_ICON "${STAGE}\vel-terminal.ico"
!define MUI_UNICON "${STAGE}\vel-terminal.ico"
!define MUI_ABORTWARNING
; The program's name takes three lines in Georgian and Russian.
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE_3LINES
; The licence gives rights and asks for no consent: Next, not "I Agree".
!define MUI_LICENSEPAGE_BUTTON $(^NextBtn)
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vel-terminal.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartProgram)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the default where the system's language is none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Georgian"
!insertmacro MUI_LANGUAGE "Russian"

LangString StartProgram ${LANG_ENGLISH} "Start VEL-TIRA"
LangString StartProgram ${LANG_GEORGIAN} "VEL-TIRA-ს გაშვება"
LangString StartProgram ${LANG_RUSSIAN} "Запустить VEL-TIRA"
LangString LicenceBottom ${LANG_ENGLISH} "VEL-TIRA is free software under the GNU GPL version 3; the notices of the libraries it contains are installed beside it (THIRD-PARTY-NOTICES.txt)."
LangString LicenceBottom ${LANG_GEORGIAN} "VEL-TIRA თავისუფალი პროგრამაა GNU GPL-ის მე-3 ვერსიით; მასში შემავალი ბიბლიოთეკების ცნობები მის გვერდით დაყენდება (THIRD-PARTY-NOTICES.txt)."
LangString LicenceBottom ${LANG_RUSSIAN} "VEL-TIRA — свободная программа под GNU GPL версии 3; сведения о входящих в неё библиотеках устанавливаются рядом с ней (THIRD-PARTY-NOTICES.txt)."
LangString RunningCopy ${LANG_ENGLISH} "VEL-TIRA is running. It will be closed to continue."
LangString RunningCopy ${LANG_GEORGIAN} "VEL-TIRA გაშვებულია. გასაგრძელებლად ის დაიხურება."
LangString RunningCopy ${LANG_RUSSIAN} "VEL-TIRA запущен. Чтобы продолжить, он будет закрыт."
LangString StillRunning ${LANG_ENGLISH} "VEL-TIRA is still running. Close it and try again."
LangString StillRunning ${LANG_GEORGIAN} "VEL-TIRA ისევ გაშვებულია. დახურეთ და სცადეთ თავიდან."
LangString StillRunning ${LANG_RUSSIAN} "VEL-TIRA всё ещё запущен. Закройте его и попробуйте снова."

; The program holds the mutex while it runs and closes when the event is
; set (platform/process.h). Every copy is asked at once; when one is still
; there after 10 seconds, nothing is changed and the setup or the
; uninstaller stops (exit code 2).
!define RUNNING_MUTEX "Local\VEL-TIRA-Terminal"
!define CLOSE_EVENT "Local\VEL-TIRA-Terminal-Close"
!define SYNCHRONIZE 0x00100000
!define EVENT_MODIFY_STATE 0x0002
!macro CloseRunningCopies
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "$(RunningCopy)" /SD IDOK IDOK close_running
    Quit
    close_running:
    System::Call 'kernel32::OpenEventW(i ${EVENT_MODIFY_STATE}, i 0, w "${CLOSE_EVENT}") p .r1'
    ${If} $1 P<> 0
      System::Call 'kernel32::SetEvent(p r1)'
    ${EndIf}
    StrCpy $2 0
    ${Do}
      Sleep 200
      IntOp $2 $2 + 1
      System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
      ${If} $0 P= 0
        ${Break}
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r0)'
    ${LoopUntil} $2 >= 50
    ${If} $1 P<> 0
      System::Call 'kernel32::ResetEvent(p r1)'
      System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    ${If} $0 P<> 0
      MessageBox MB_ICONSTOP "$(StillRunning)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    ; The program's file is let go with the process, a moment after its mutex.
    Sleep 500
  ${EndIf}
!macroend

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "FileDescription" "${APP_NAME} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "VEL-TIRA"
VIAddVersionKey "LegalCopyright" "VEL-TIRA"

Function .onInit
  SetShellVarContext current
  !insertmacro CloseRunningCopies
FunctionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro CloseRunningCopies
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !include "${STAGE}\files-install.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\vel-terminal.exe" "" "$INSTDIR\vel-terminal.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "VEL-TIRA"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vel-terminal.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !include "${STAGE}\files-uninstall.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only emptied folders go: anything the user put there stays. The
  ; Programs folder goes too when this installation created it and nothing
  ; else lives there.
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
