; Zelvane's per-user installer. scripts/package.sh builds it with makensis and defines:
;   ZV_VERSION     the release version ("1.3.0")
;   ZV_OUTFILE     the installer to write
;   ZV_ICON        the program's icon file
;   ZV_SIDE        the welcome and finish pages' side picture (164 x 314 BMP)
;   ZV_FILES       an include file: SetOutPath and File lines for every file of the program folder
;   ZV_UNFILES     an include file: Delete lines for those files
;   ZV_UNDIRS      an include file: RMDir lines for their folders, deepest first
;   ZV_SIZE_KB     the installed size in KiB
;
; Command line (besides NSIS's own /S for a silent run):
;   /AUTOSTART     tick "Start Zelvane with Windows"; /NOAUTOSTART untick it (without either,
;                  the box shows whether this copy starts with Windows now)
;   /START         start Zelvane when a silent install is done
; The uninstaller takes /REMOVESETTINGS: remove the user's settings too (a silent uninstall
; keeps them otherwise).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
SetDateSave on

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Zelvane"
!define PUBLISHER "Velmora Software"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvane"
; The value the program's own "Start with Windows" setting writes, in the same form.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Zelvane"
!define SETTINGS_KEY "Software\Zelvane"
; The dock's main window and its quit command.
!define MAIN_CLASS "ZELVANE"
!define MAIN_TITLE "Zelvane"
!define CMD_QUIT 105

Name "${PRODUCT}"
OutFile "${ZV_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zelvane"
BrandingText "${PRODUCT} ${ZV_VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${ZV_VERSION}.0"
VIFileVersion "${ZV_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${ZV_VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${ZV_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductVersion" "${ZV_VERSION}.0"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 the Zelvane developers"

!define MUI_ICON "${ZV_ICON}"
!define MUI_UNICON "${ZV_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ZV_SIDE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ZV_SIDE}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zelvane.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Zelvane now"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var StartNow

; Asks a running dock to quit with its own quit command and waits up to 10 seconds for its
; window (which lives as long as its process) to go. $R0 is 1 when no dock runs any more.
!macro ASK_DOCK_TO_QUIT un
Function ${un}AskDockToQuit
  StrCpy $R0 1
  FindWindow $0 "${MAIN_CLASS}" "${MAIN_TITLE}"
  ${If} $0 = 0
    Return
  ${EndIf}
  DetailPrint "Asking the running Zelvane to quit"
  SendMessage $0 ${WM_COMMAND} ${CMD_QUIT} 0 /TIMEOUT=5000
  StrCpy $1 0
  ${Do}
    Sleep 250
    FindWindow $0 "${MAIN_CLASS}" "${MAIN_TITLE}"
    ${If} $0 = 0
      ; The process lets its files go a moment after its last window.
      Sleep 500
      Return
    ${EndIf}
    IntOp $1 $1 + 1
  ${LoopWhile} $1 < 40
  StrCpy $R0 0
FunctionEnd
!macroend
!insertmacro ASK_DOCK_TO_QUIT ""
!insertmacro ASK_DOCK_TO_QUIT "un."

Section "Zelvane" SecMain
  SectionIn RO
  Call AskDockToQuit
  ${If} $R0 = 0
    MessageBox MB_OK|MB_ICONSTOP "Zelvane is still running. Quit it, then run the setup again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Zelvane.dll stays loaded in programs that the dock's hooks reached until they end. Such a
  ; file cannot be overwritten but can be renamed: the old copy is set aside under another name
  ; and the program removes it at its next start.
  ClearErrors
  Delete "$INSTDIR\Zelvane.dll"
  ${If} ${FileExists} "$INSTDIR\Zelvane.dll"
    StrCpy $1 1
    ${While} ${FileExists} "$INSTDIR\Zelvane.dll.old-$1"
      IntOp $1 $1 + 1
    ${EndWhile}
    Rename "$INSTDIR\Zelvane.dll" "$INSTDIR\Zelvane.dll.old-$1"
  ${EndIf}
  !include "${ZV_FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Zelvane.lnk" "$INSTDIR\Zelvane.exe" "" "$INSTDIR\Zelvane.exe" 0
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${ZV_VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Zelvane.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" ${ZV_SIZE_KB}
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section /o "Start Zelvane with Windows" SecAutoRun
SectionEnd

Section "-Start with Windows and now"
  ${If} ${SectionIsSelected} ${SecAutoRun}
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\Zelvane.exe"'
  ${Else}
    ; Only a value that starts this copy goes: a portable copy's own stays.
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == '"$INSTDIR\Zelvane.exe"'
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}
  ${If} ${Silent}
  ${AndIf} $StartNow = 1
    Exec '"$INSTDIR\Zelvane.exe"'
  ${EndIf}
SectionEnd

Section "un.Zelvane" UnSecMain
  SectionIn RO
  Call un.AskDockToQuit
  ${If} $R0 = 0
    MessageBox MB_OK|MB_ICONSTOP "Zelvane is still running. Quit it, then uninstall again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  !include "${ZV_UNFILES}"
  Delete "$INSTDIR\Zelvane.dll.old-*"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\Zelvane.lnk"
  ; The Run value goes only when it starts this copy.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\Zelvane.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd

Section /o "un.Remove my settings" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  Delete "$INSTDIR\Settings.ini"
  Delete "$INSTDIR\Settings.last-good.ini"
  Delete "$INSTDIR\Settings.damaged.ini"
  Delete "$INSTDIR\Docklets\Settings.ini"
SectionEnd

Section "-un.Folders"
  !include "${ZV_UNDIRS}"
  RMDir "$INSTDIR"
SectionEnd

; After the sections: they name them.
Function .onInit
  SetShellVarContext current
  ; The box shows whether this copy starts with Windows now; the command line can change it.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\Zelvane.exe"'
    SectionSetFlags ${SecAutoRun} ${SF_SELECTED}
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AUTOSTART" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SecAutoRun} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/NOAUTOSTART" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${SecAutoRun} 0
  ${EndIf}
  StrCpy $StartNow 0
  ClearErrors
  ${GetOptions} $1 "/START" $2
  ${IfNot} ${Errors}
    StrCpy $StartNow 1
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
