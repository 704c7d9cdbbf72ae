; The station's Windows installer. Built by scripts/windows.sh with makensis:
;   makensis -DSTAGE=<folder with the program and its run-time files> -DOUTFILE=<setup.exe> orvalinte.nsi
; It installs into C:\Orvalinte, the one folder the station looks in (there is no folder page, and
; /D= is not honoured: a station elsewhere would start without its configuration), and never
; overwrites the store's ConnectionDefs_Orvalinte.ini: the file it brings is a template, installed
; only where none exists. Firebird's 64-bit client goes to FireBird_5_0, only where the store has
; no fbclient.dll of its own there.
; A 64-bit installer for the 64-bit station (and so it runs under a 64-bit-only Wine as well).
Target amd64-unicode
!include "MUI2.nsh"

!ifndef STAGE
  !error "STAGE is not set"
!endif
!ifndef OUTFILE
  !define OUTFILE "Orvalinte-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "0.1"
!endif

Name "Orvalinte"
OutFile "${OUTFILE}"
InstallDir "C:\Orvalinte"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalinte"

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  StrCpy $INSTDIR "C:\Orvalinte"
FunctionEnd

Section "Orvalinte"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"

  SetOverwrite off
  File "${STAGE}\..\ConnectionDefs_Orvalinte.ini"
  SetOverwrite on

  ; The client library with its messages file and licence notices, as one set: beside a store's
  ; own fbclient.dll (a Firebird 5 install's, say) nothing of it is laid down.
  IfFileExists "$INSTDIR\FireBird_5_0\fbclient.dll" client_done
  SetOutPath "$INSTDIR\FireBird_5_0"
  File /r "${STAGE}\..\FireBird_5_0\*"
  SetOutPath "$INSTDIR"
  client_done:

  CreateDirectory "$INSTDIR\TMP"
  CreateDirectory "$INSTDIR\Imagens"
  CreateDirectory "$SMPROGRAMS\Orvalinte"
  CreateShortcut "$SMPROGRAMS\Orvalinte\Orvalinte.lnk" "$INSTDIR\orvalinte.exe" "" "$INSTDIR\orvalinte.exe" 0
  CreateShortcut "$SMPROGRAMS\Orvalinte\Desinstalar Orvalinte.lnk" "$INSTDIR\Uninstall.exe"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvalinte"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvalinte"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, one file at a time: the store's configuration, the work
; file, the logo, the client library (the store's or the one brought here: the installer cannot
; tell them apart later) and the updater stay, and so does the folder that holds them.
Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  !include "${STAGE}\..\uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\Orvalinte\Orvalinte.lnk"
  Delete "$SMPROGRAMS\Orvalinte\Desinstalar Orvalinte.lnk"
  RMDir "$SMPROGRAMS\Orvalinte"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
