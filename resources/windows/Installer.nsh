; What Brevlon's installer adds to CPack's; BREVLON_VENDOR is the package's vendor.

; "Open with Brevlon" in the context menu of UnrealScript sources (.uc) and of folders, written for
; the users the installer installs for (SHCTX); the uninstaller removes the same keys again.

!macro BrevlonAddVerb key
  WriteRegStr SHCTX "${key}" "" "Open with Brevlon"
  WriteRegStr SHCTX "${key}\command" "" '"$INSTDIR\bin\brevlon.exe" "%1"'
!macroend

!macro BrevlonAddOpenWith
  !insertmacro BrevlonAddVerb "Software\Classes\SystemFileAssociations\.uc\shell\Brevlon"
  !insertmacro BrevlonAddVerb "Software\Classes\Directory\shell\Brevlon"
!macroend

!macro BrevlonRemoveOpenWith
  DeleteRegKey SHCTX "Software\Classes\SystemFileAssociations\.uc\shell\Brevlon"
  ; The keys above it are left where another program has put verbs of its own there.
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\.uc\shell"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\.uc"
  DeleteRegKey SHCTX "Software\Classes\Directory\shell\Brevlon"
!macroend

; The uninstaller removes the key of this installation below the vendor's key, which is left empty.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\${BREVLON_VENDOR}"
FunctionEnd
