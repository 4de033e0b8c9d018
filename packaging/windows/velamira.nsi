; The VelaMira installer: per machine into Program Files, a Start-menu entry,
; an uninstaller and, optionally, VelaMira among the programs that open .kml
; and .kmz files. /S installs and uninstalls without questions.
; Built by scripts/windows/build.sh with
;   -DVERSION=1.0 -DSTAGE=<portable folder> -DOUTFILE=<setup.exe>
; A 64-bit installer for a 64-bit program (it also runs where Windows, or
; Wine, has no 32-bit layer).
Target amd64-unicode
!include "MUI2.nsh"

!define APP "VelaMira"
!define PUBLISHER "Orvanta"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelaMira"
!define EXE "velamira.exe"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${APP} ${VERSION}"

!define MUI_ICON "${STAGE}/velamira.ico"
!define MUI_UNICON "${STAGE}/velamira.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Romanian"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "VelaMira (programul)" SecProgram
  SectionIn RO
  !include "${STAGE}.install.nsh"
  ; The mark tells the program it is installed: its profiles then go to the
  ; user's %APPDATA%, never into Program Files.
  FileOpen $0 "$INSTDIR\velamira-instalat.txt" w
  FileWrite $0 "VelaMira instalat cu programul de instalare.$\r$\nProfilurile se păstrează în AppData, în folderul utilizatorului.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\Dezinstalare.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\velamira.ico" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velamira.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Dezinstalare.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Dezinstalare.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; VelaMira joins the "Deschide cu" list of .kml and .kmz files; the program
; that opens them on a double click stays the one the user chose.
Section "Fișierele .kml și .kmz: „Deschide cu” VelaMira" SecKml
  WriteRegStr HKLM "Software\Classes\VelaMira.kml" "" "Fișier KML/KMZ"
  WriteRegStr HKLM "Software\Classes\VelaMira.kml\DefaultIcon" "" "$INSTDIR\velamira.ico"
  WriteRegStr HKLM "Software\Classes\VelaMira.kml\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr HKLM "Software\Classes\.kml\OpenWithProgids" "VelaMira.kml" ""
  WriteRegStr HKLM "Software\Classes\.kmz\OpenWithProgids" "VelaMira.kml" ""
  WriteRegStr HKLM "Software\Classes\Applications\${EXE}" "FriendlyAppName" "${APP}"
  WriteRegStr HKLM "Software\Classes\Applications\${EXE}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
  WriteRegStr HKLM "Software\Classes\Applications\${EXE}\SupportedTypes" ".kml" ""
  WriteRegStr HKLM "Software\Classes\Applications\${EXE}\SupportedTypes" ".kmz" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
SectionEnd

Section "Uninstall"
  !include "${STAGE}.uninstall.nsh"
  Delete "$INSTDIR\velamira-instalat.txt"
  Delete "$INSTDIR\Dezinstalare.exe"
  RMDir "$INSTDIR" ; only when empty: files the user put there stay
  Delete "$SMPROGRAMS\${APP}.lnk"

  DeleteRegValue HKLM "Software\Classes\.kml\OpenWithProgids" "VelaMira.kml"
  DeleteRegValue HKLM "Software\Classes\.kmz\OpenWithProgids" "VelaMira.kml"
  DeleteRegKey /ifempty HKLM "Software\Classes\.kml\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.kmz\OpenWithProgids"
  DeleteRegKey HKLM "Software\Classes\VelaMira.kml"
  DeleteRegKey HKLM "Software\Classes\Applications\${EXE}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
