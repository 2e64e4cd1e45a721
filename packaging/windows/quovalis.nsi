; Installer of Quovalis for Windows, built by scripts/windows/package.sh with makensis.
; For the current user, without administrator rights: the program goes to
; %LOCALAPPDATA%\Programs\Quovalis, a Start-menu folder points to it; the settings stay in
; %APPDATA%\Quovalis and are kept by the uninstaller. Nothing is written to the registry.
; Defines given by package.sh: VERSION, STAGE (the folder to install), OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

Name "Quovalis ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quovalis"
Icon "${STAGE}\Quovalis.ico"
UninstallIcon "${STAGE}\Quovalis.ico"
ShowInstDetails show

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}\Quovalis.ico"
!define MUI_UNICON "${STAGE}\Quovalis.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quovalis.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section "Quovalis"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\Quovalis.exe"
  File "${STAGE}\Quovalis.ico"
  File "${STAGE}\Quovalis_help.pdf"
  File "${STAGE}\Quovalis.ini0"
  File "${STAGE}\LISEZMOI.txt"
  SetOutPath "$INSTDIR\translations"
  File "${STAGE}\translations\qtbase_fr.qm"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Desinstaller.exe"
  CreateDirectory "$SMPROGRAMS\Quovalis"
  CreateShortcut "$SMPROGRAMS\Quovalis\Quovalis.lnk" "$INSTDIR\Quovalis.exe" "" "$INSTDIR\Quovalis.ico"
  CreateShortcut "$SMPROGRAMS\Quovalis\Guide de Quovalis.lnk" "$INSTDIR\Quovalis_help.pdf"
  CreateShortcut "$SMPROGRAMS\Quovalis\Désinstaller Quovalis.lnk" "$INSTDIR\Desinstaller.exe"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quovalis\Quovalis.lnk"
  Delete "$SMPROGRAMS\Quovalis\Guide de Quovalis.lnk"
  Delete "$SMPROGRAMS\Quovalis\Désinstaller Quovalis.lnk"
  RMDir "$SMPROGRAMS\Quovalis"
  Delete "$INSTDIR\Quovalis.exe"
  Delete "$INSTDIR\Quovalis.ico"
  Delete "$INSTDIR\Quovalis_help.pdf"
  Delete "$INSTDIR\Quovalis.ini0"
  Delete "$INSTDIR\LISEZMOI.txt"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\Desinstaller.exe"
  RMDir "$INSTDIR"
SectionEnd
