; The Windows installer of Velmora: Velmora.exe into Program Files for every
; user of the machine, a Start menu shortcut, an entry in Programs and Features
; and the uninstaller that entry runs. "/S" installs and uninstalls silently.
;
; Velmora.exe cannot be replaced or removed while a Velmora runs from it:
; Windows then refuses to open it for writing, whoever runs it. When so, both
; look for Velmora's window (class VelmoraForm1) and, once the user agrees,
; close it as its close button would. When Velmora keeps running, the user
; says no, or the run is silent and nobody can be asked, they stop before
; changing anything, with a message (not shown when silent) and exit status
; 32, ERROR_SHARING_VIOLATION.
;
; NSIS's uninstaller, run as it stands, copies itself to the temporary folder,
; starts the copy and returns 0 at once, before any of this script runs, so
; whoever ran it would never see the 32. It is written as Uninstall.dat; the
; Uninstall.exe that Programs and Features, a deployment tool or a user runs
; is our own (packaging/uninstall): it makes the copy, runs it with "_?=",
; waits and exits with its status.
;
; CPack runs it (packaging/velmora-installer.cmake) with:
;   VERSION       the version users see, "1.00"
;   FILE_VERSION  the installer's own version record, "1.0.0.0"
;   PUBLISHER     shown in Programs and Features
;   COPYRIGHT     the installer's LegalCopyright, Velmora's copyright line
;   ICON          the program's icon, also the installer's
;   STAGING       the staged install tree: Velmora.exe, COPYRIGHT.txt and
;                 NOTICES.txt at its top
;   UNINSTALL     packaging/uninstall's Uninstall.exe, as built
;   OUTFILE       the installer to write

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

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
LangString CloseToInstall ${LANG_ENGLISH} "Velmora is running. It must be closed before it can be installed.$\r$\n$\r$\nClose Velmora now?"
LangString CloseToInstall ${LANG_RUSSIAN} "Velmora запущена. Перед установкой её нужно закрыть.$\r$\n$\r$\nЗакрыть Velmora сейчас?"
LangString CloseToUninstall ${LANG_ENGLISH} "Velmora is running. It must be closed before it can be uninstalled.$\r$\n$\r$\nClose Velmora now?"
LangString CloseToUninstall ${LANG_RUSSIAN} "Velmora запущена. Перед удалением её нужно закрыть.$\r$\n$\r$\nЗакрыть Velmora сейчас?"
LangString StillRunning ${LANG_ENGLISH} "Velmora is still running, perhaps for another user of this computer, so $INSTDIR\Velmora.exe cannot be replaced or removed. Close Velmora, then try again. Nothing was changed."
LangString StillRunning ${LANG_RUSSIAN} "Velmora всё ещё работает, возможно у другого пользователя этого компьютера, поэтому файл $INSTDIR\Velmora.exe нельзя заменить или удалить. Закройте Velmora и повторите попытку. Ничего не изменено."

; The version record names what Velmora.exe's does, its copyright line
; included. NSIS leaves a ${NAME} it does not know as it stands, so a call
; without one would write the literal text into the record.
!ifndef COPYRIGHT
    !error "COPYRIGHT is not defined: pass -DCOPYRIGHT=<Velmora's copyright line>"
!endif
!ifndef UNINSTALL
    !error "UNINSTALL is not defined: pass -DUNINSTALL=<packaging/uninstall's Uninstall.exe, built>"
!endif
VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Velmora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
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

; Stops the run, nothing changed, because a Velmora still runs.
!macro StopForVelmora
    SetErrorLevel 32 ; ERROR_SHARING_VIOLATION
    Quit
!macroend

; $2 = 1 when $INSTDIR\Velmora.exe can be replaced or removed: it is not
; there, or it can be opened for writing, which Windows refuses while a
; program runs from the file.
!macro TestVelmoraFree
    StrCpy $2 1
    ${If} ${FileExists} "$INSTDIR\Velmora.exe"
        ClearErrors
        FileOpen $3 "$INSTDIR\Velmora.exe" a
        ${If} ${Errors}
            StrCpy $2 0
        ${Else}
            FileClose $3
        ${EndIf}
    ${EndIf}
!macroend

; While a Velmora runs from $INSTDIR\Velmora.exe: closes every Velmora window,
; once the user agrees to the question, and waits up to 10 s for the file
; to be free; stops otherwise.
!macro CloseVelmora QUESTION
    !insertmacro TestVelmoraFree
    ${If} $2 = 0
        FindWindow $0 "VelmoraForm1"
        ${If} $0 <> 0
            ${IfNot} ${Cmd} `MessageBox MB_ICONQUESTION|MB_OKCANCEL "$(${QUESTION})" /SD IDCANCEL IDOK`
                !insertmacro StopForVelmora
            ${EndIf}
            ; As its close button does, one window after the other; one that
            ; will not close leaves the file in use.
            StrCpy $1 0
            ${Do}
                SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
                FindWindow $0 "VelmoraForm1"
                IntOp $1 $1 + 1
                ${If} $1 >= 5
                    ${ExitDo}
                ${EndIf}
            ${LoopWhile} $0 <> 0
        ${EndIf}
        ; The process ends a moment after its window.
        StrCpy $1 0
        ${Do}
            Sleep 100
            IntOp $1 $1 + 1
            !insertmacro TestVelmoraFree
            ${If} $1 >= 100
                ${ExitDo}
            ${EndIf}
        ${LoopWhile} $2 = 0
        ${If} $2 = 0
            MessageBox MB_ICONSTOP|MB_OK "$(StillRunning)" /SD IDOK
            !insertmacro StopForVelmora
        ${EndIf}
    ${EndIf}
!macroend

Section "Velmora"
    !insertmacro CloseVelmora CloseToInstall
    SetOutPath "$INSTDIR"
    ; Should a Velmora have started since: the old one stays, whole.
    SetOverwrite try
    ClearErrors
    File "${STAGING}/Velmora.exe"
    ${If} ${Errors}
        MessageBox MB_ICONSTOP|MB_OK "$(StillRunning)" /SD IDOK
        !insertmacro StopForVelmora
    ${EndIf}
    SetOverwrite on
    ; Velmora's copyright, and the licences of what Velmora.exe carries inside.
    File "${STAGING}/COPYRIGHT.txt"
    File "${STAGING}/NOTICES.txt"
    WriteUninstaller "$INSTDIR\Uninstall.dat"
    File "/oname=Uninstall.exe" "${UNINSTALL}"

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
    !insertmacro CloseVelmora CloseToUninstall
    ; The program first: while it stays, so do its shortcut and its entry.
    Delete "$INSTDIR\Velmora.exe"
    ${If} ${FileExists} "$INSTDIR\Velmora.exe"
        MessageBox MB_ICONSTOP|MB_OK "$(StillRunning)" /SD IDOK
        !insertmacro StopForVelmora
    ${EndIf}
    Delete "$INSTDIR\COPYRIGHT.txt"
    Delete "$INSTDIR\NOTICES.txt"
    Delete "$SMPROGRAMS\Velmora.lnk"
    Delete "$INSTDIR\Uninstall.dat"
    ; Uninstall.exe runs, waiting for this copy of the uninstaller: Windows
    ; keeps a running program's file but lets it be moved on its drive. Into
    ; the folder this copy runs from, it goes, with that folder, when Windows
    ; next starts; where the temporary folder is on another drive, it and
    ; the installed folder go then from where they are.
    StrCpy $4 0
    Delete "$INSTDIR\Uninstall.exe"
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        ClearErrors
        Rename "$INSTDIR\Uninstall.exe" "$EXEDIR\Uninstall.exe"
        ${If} ${Errors}
            Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
            StrCpy $4 1
        ${Else}
            Delete /REBOOTOK "$EXEDIR\Uninstall.exe"
        ${EndIf}
    ${EndIf}
    ; Only if empty: whatever a user put there stays.
    ${If} $4 = 1
        RMDir /REBOOTOK "$INSTDIR"
    ${Else}
        RMDir "$INSTDIR"
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
