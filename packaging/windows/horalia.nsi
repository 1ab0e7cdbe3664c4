; Per-user installer for Horalia: no administrator rights, installs into the
; user's programs folder, adds a Start-menu shortcut and an entry under the
; installed apps, and refuses to install without the web-view runtime.
;
; Built by the windows_installer target, which writes a configuration header
; (identity, paths, the files to install) into the build folder and names it
; with -DHORALIA_CONFIG=<file>. Options of the finished setup:
;   /S                  silent install
;   /SKIPRUNTIMECHECK   install even when the web-view runtime is missing
;   /D=<folder>         install somewhere else (must come last)

Unicode true
; The program is 64-bit only, so the installer is too; it also reads the
; registry's 64-bit view without redirection.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "${HORALIA_CONFIG}"
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\${HORALIA_APP_ID}"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${HORALIA_TITLE}.lnk"
; Where the runtime records its version, as "pv" under its client id:
; machine-wide in the 32-bit part of the registry, or per user. The loader
; takes the runtime first and, without one, a Beta, Dev or Canary channel of
; Edge, which record theirs under their own ids in the same places.
!define RUNTIME_CLIENTS "Microsoft\EdgeUpdate\Clients"
!define RUNTIME_ID "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define EDGE_BETA_ID "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"
!define EDGE_DEV_ID "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"
!define EDGE_CANARY_ID "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"
!define RUNTIME_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"
; The exit status of a setup that stopped because the runtime is missing, so a
; scripted install can tell it from a cancel (1) or another failure (2).
!define EXIT_NO_RUNTIME 3

Name "${HORALIA_TITLE}"
OutFile "${HORALIA_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${HORALIA_TITLE}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${HORALIA_TITLE} ${HORALIA_VERSION}"

VIProductVersion "${HORALIA_VERSION}.0"
VIFileVersion "${HORALIA_VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${HORALIA_TITLE}"
VIAddVersionKey /LANG=0 "ProductVersion" "${HORALIA_VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${HORALIA_VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${HORALIA_TITLE} ${HORALIA_VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${HORALIA_PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${HORALIA_COPYRIGHT}"

!define MUI_ICON "${HORALIA_ICON}"
!define MUI_UNICON "${HORALIA_ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${HORALIA_EXE_NAME}"
!insertmacro MUI_PAGE_FINISH

; Three short lines fit above the folder.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${HORALIA_TITLE} will be removed from the folder below, with its Start-menu shortcut and its entry under the installed apps. The web-view data folder $LOCALAPPDATA\${HORALIA_APP_ID} stays: it is the program's own data."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Sets $0 to 1 when client `id` has a usable version registered; leaves it
; alone otherwise. A missing, empty or 0.0.0.0 "pv" means not installed.
!macro CheckRuntimeClient id
  ReadRegStr $1 HKLM "SOFTWARE\WOW6432Node\${RUNTIME_CLIENTS}\${id}" "pv"
  ReadRegStr $2 HKCU "Software\${RUNTIME_CLIENTS}\${id}" "pv"
  ${If} $1 != ""
  ${AndIf} $1 != "0.0.0.0"
    StrCpy $0 1
  ${ElseIf} $2 != ""
  ${AndIf} $2 != "0.0.0.0"
    StrCpy $0 1
  ${EndIf}
!macroend

; Sets $0 to 1 when the loader would find a runtime, else to 0.
Function HasWebViewRuntime
  SetRegView 64
  StrCpy $0 0
  !insertmacro CheckRuntimeClient "${RUNTIME_ID}"
  !insertmacro CheckRuntimeClient "${EDGE_BETA_ID}"
  !insertmacro CheckRuntimeClient "${EDGE_DEV_ID}"
  !insertmacro CheckRuntimeClient "${EDGE_CANARY_ID}"
FunctionEnd

; Gives the Start-menu shortcut the application identifier that the program
; sets on itself, so that the taskbar takes its windows, its pinned button and
; the shortcut for one program. Nothing is lost if the shell refuses: the
; shortcut works as it is.
Function SetShortcutAppId
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
    ${If} $1 P<> 0
    ${AndIf} $2 P<> 0
      ${IPersistFile::Load} $1 '("${SHORTCUT}",${STGM_READWRITE}).r3'
      ${If} $3 = 0
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r4'
        System::Call '*(&w64 "${HORALIA_APP_ID}")p.r5'
        System::Call '*(&i2 ${VT_LPWSTR},&i6,p r5,&i8)p.r6'
        ${IPropertyStore::SetValue} $2 '($4,$6).r3'
        ${If} $3 = 0
          ${IPropertyStore::Commit} $2 '().r3'
          ${IPersistFile::Save} $1 '("${SHORTCUT}",1)'
        ${EndIf}
        System::Free $4
        System::Free $5
        System::Free $6
      ${EndIf}
    ${EndIf}
    !insertmacro ComHlpr_SafeRelease $2
    !insertmacro ComHlpr_SafeRelease $1
    ${IUnknown::Release} $0 ""
  ${EndIf}
FunctionEnd

Function .onInit
  SetShellVarContext current
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SKIPRUNTIMECHECK" $R1
  ${If} ${Errors}
    Call HasWebViewRuntime
    ${If} $0 != 1
      ; A silent setup shows no box and takes it as No; its exit status says why.
      MessageBox MB_YESNO|MB_ICONEXCLAMATION "${HORALIA_TITLE} needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer, so it would not start.$\r$\n$\r$\nInstall the runtime from ${RUNTIME_DOWNLOAD} and then run this setup again.$\r$\n$\r$\nOpen the download page now?" /SD IDNO IDNO no_runtime
      ExecShell "open" "${RUNTIME_DOWNLOAD}"
    no_runtime:
      SetErrorLevel ${EXIT_NO_RUNTIME}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro HORALIA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\${HORALIA_EXE_NAME}" "" "$INSTDIR\${HORALIA_EXE_NAME}" 0
  Call SetShortcutAppId

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${HORALIA_TITLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${HORALIA_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${HORALIA_PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HORALIA_HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${HORALIA_EXE_NAME},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the installed-apps list expects.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext current
  SetRegView 64
FunctionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !insertmacro HORALIA_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Not /r: anything the user put into the folder stays, and so does the folder.
  RMDir "$INSTDIR"
  ; The per-user programs folder, if this setup was its only user.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Likewise the user's list of installed apps, if this setup began it.
  DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
  DetailPrint "Kept the web-view data folder $LOCALAPPDATA\${HORALIA_APP_ID}."
SectionEnd
