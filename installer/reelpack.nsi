; The Reelpack installer: the converter and its templates into Program Files, the movie
; control and the run-time library into the system folder (where the converter looks for
; them) with the control registered, a Start-menu shortcut, and an uninstaller that takes
; all of it away again. The user's projectors, screen savers and bitmaps are never touched.
;
; makensis -DDIST=<dist folder> -DOUTFILE=<setup.exe> -DBITS=32|64 reelpack.nsi
Unicode true
!if ${BITS} == 64
  Target amd64-unicode
  !define PROGRAMS_ROOT "$PROGRAMFILES64"
!else
  Target x86-unicode
  !define PROGRAMS_ROOT "$PROGRAMFILES"
!endif

!define APP "Reelpack"
!define TITLE "Glintora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Reelpack"
!define CONTROL_CLSID "{2B3FFC2B-09B5-4833-BF4F-84CD1397FBBA}"

Name "${APP}"
Caption "${APP} Setup"
OutFile "${OUTFILE}"
InstallDir "${PROGRAMS_ROOT}\${APP}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
!if ${BITS} == 64
  SetRegView 64
!endif
FunctionEnd

Function un.onInit
  SetShellVarContext all
!if ${BITS} == 64
  SetRegView 64
!endif
FunctionEnd

Section "Reelpack"
  SetOutPath "$INSTDIR"
  File "${DIST}\Reelpack.exe"
  File "${DIST}\boxplay.exe"
  File "${DIST}\flash.exe"
  File "${DIST}\dozeward.exe"

  ; Where the converter installs them itself on a first start with the rights to do so.
  SetOutPath "$SYSDIR"
  File "${DIST}\flash.ocx"
  File "${DIST}\qtintf70.dll"
  ClearErrors
  RegDLL "$SYSDIR\flash.ocx"
  IfErrors 0 +2
    DetailPrint "The movie control could not be registered; projectors still play with their own."
  SetOutPath "$INSTDIR"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\Reelpack.exe"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP} (${TITLE})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Reelpack.exe"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  UnRegDLL "$SYSDIR\flash.ocx"
  ; A control registered for this user only, by a converter started without elevation.
  DeleteRegKey HKCU "Software\Classes\CLSID\${CONTROL_CLSID}"
  Delete /REBOOTOK "$SYSDIR\flash.ocx"
  Delete /REBOOTOK "$SYSDIR\qtintf70.dll"
  Delete "$SMPROGRAMS\${APP}.lnk"
  Delete "$INSTDIR\Reelpack.exe"
  Delete "$INSTDIR\boxplay.exe"
  Delete "$INSTDIR\flash.exe"
  Delete "$INSTDIR\dozeward.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
