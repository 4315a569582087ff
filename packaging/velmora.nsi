; The Windows installer of Velmora: Velmora.exe into Program Files for every
; user of the machine, a Start menu shortcut, an entry in Programs and Features
; and the uninstaller that entry runs. "/S" installs and uninstalls silently.
;
; CPack runs it (packaging/velmora-installer.cmake) with:
;   VERSION       the version users see, "1.00"
;   FILE_VERSION  the installer's own version record, "1.0.0.0"
;   PUBLISHER     shown in Programs and Features
;   ICON          the program's icon, also the installer's
;   STAGING       the staged install tree, Velmora.exe at its top
;   OUTFILE       the installer to write

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Name "Velmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Velmora"
; An installed Velmora is updated where it is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Velmora ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Velmora.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the default; Windows in Russian gets the installer in Russian.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString NeedsAdmin ${LANG_ENGLISH} "Velmora is installed for every user of this computer: run the installer as an administrator."
LangString NeedsAdmin ${LANG_RUSSIAN} "Velmora устанавливается для всех пользователей компьютера: запустите установку от имени администратора."

; As in Velmora.exe's own version record, no copyright line.
!pragma warning disable 9100
VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Velmora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Velmora ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

; Program Files, the all-users Start menu and HKLM need an administrator.
!macro RequireAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdmin)" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
    SetShellVarContext all
!macroend

Function .onInit
    !insertmacro RequireAdmin
FunctionEnd

Function un.onInit
    !insertmacro RequireAdmin
FunctionEnd

Section "Velmora"
    SetOutPath "$INSTDIR"
    File "${STAGING}/Velmora.exe"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; One program, so no folder of its own: the shortcut sits in Programs.
    CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\Velmora.exe" "" "$INSTDIR\Velmora.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmora"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmora.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Velmora.lnk"
    Delete "$INSTDIR\Velmora.exe"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only if empty: whatever a user put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
