# The Windows installer, made by CPack from the build tree's install and tried as a user would:
# installed silently to Program Files, the installed brevlon.com started, uninstalled, and nothing
# left but the user's settings. It runs under Wine only, in a prefix of its own, so that no one's
# machine or Wine prefix gets its registry entries. Run by CTest as a script, on the build host;
# takes BUILD_DIR, CPACK, VERSION, MAKENSIS (NSIS's compiler, if found) and RUN (the emulator that
# runs a Windows program here). Where it cannot run it says "Skipped: " and why.
cmake_minimum_required(VERSION 3.22)

macro(skip)
    string(CONCAT reason ${ARGV})
    message(STATUS "Skipped: ${reason}")
    return()
endmacro()

if(NOT MAKENSIS)
    skip("makensis not found, so CPack makes no installer (Debian's nsis has it)")
endif()

set(work "${BUILD_DIR}/packaging-installer-check")
file(REMOVE_RECURSE "${work}")
# Made even where it cannot be tried, so that a fault in the installer's script shows.
execute_process(COMMAND "${CPACK}" -G NSIS -B "${work}/out" --config "${BUILD_DIR}/CPackConfig.cmake"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB installer "${work}/out/*.exe")
list(LENGTH installer count)
if(failed OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G NSIS failed:\n${output}")
endif()
if(CMAKE_HOST_WIN32 OR NOT RUN)
    skip("the installer writes to the machine's registry and Start menu; this test runs it only under "
         "Wine, in a prefix of its own")
endif()

# The prefix's home is the test's too (Wine links the user's folders to it), Wine adds no menu
# entries to the desktop's, asks for no Mono or Gecko, and lends the program no DLLs of the build.
set(prefix "${work}/prefix")
file(MAKE_DIRECTORY "${work}/home")
set(wine_environment WINEPREFIX=${prefix} WINEARCH=win64 WINEDEBUG=-all HOME=${work}/home
    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d" --unset=WINEPATH --unset=XDG_DATA_HOME
    --unset=XDG_CONFIG_HOME --unset=XDG_DESKTOP_DIR)
find_program(wineserver wineserver)

# Runs a Windows program in the prefix and waits until every program it started has ended (the
# uninstaller runs on as a copy of itself); its exit status and its output, its errors in
# wine_errors.
function(wine status_variable output_variable)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${wine_environment} ${RUN} ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
    if(wineserver)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${wine_environment} "${wineserver}" -w
            TIMEOUT 300)
    endif()
    string(STRIP "${output}" output)
    set(${status_variable} "${status}" PARENT_SCOPE)
    set(${output_variable} "${output}" PARENT_SCOPE)
    set(wine_errors "${errors}" PARENT_SCOPE)
endfunction()

# The Unix path of a path on the prefix's drive C.
function(unix_path windows_path variable)
    string(REGEX REPLACE "^[Cc]:" "${prefix}/drive_c" path "${windows_path}")
    string(REPLACE "\\" "/" path "${path}")
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

function(files_of_drive_c variable)
    file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${prefix}/drive_c" "${prefix}/drive_c/*")
    set(${variable} "${files}" PARENT_SCOPE)
endfunction()

# The value of a registry key, or "missing".
function(registry_value key value_option variable)
    wine(status output reg.exe query "${key}" ${value_option})
    if(status)
        set(output missing)
    endif()
    set(${variable} "${output}" PARENT_SCOPE)
endfunction()

wine(status output wineboot.exe --init)
if(NOT EXISTS "${prefix}/system.reg")
    message(FATAL_ERROR "${RUN} made no Wine prefix where it was given (WINEPREFIX=${prefix}): "
        "exit ${status} ${output} ${wine_errors}")
endif()
if(NOT EXISTS "${prefix}/drive_c/windows/syswow64/ntdll.dll")
    skip("Wine's 32-bit part is missing (Debian's wine32, with the i386 architecture added), and NSIS's "
         "installer is a 32-bit program")
endif()

wine(status temp_folder cmd.exe /c echo %TEMP%)
wine(status app_data cmd.exe /c echo %APPDATA%)
unix_path("${temp_folder}/ucc.ini" settings_file)
unix_path("${app_data}/Brevlon" preferences_folder)
files_of_drive_c(files_before)

set(problems "")
set(folder "C:\\Program Files\\Brevlon")
unix_path("${folder}" installed)
wine(status output "${installer}" /S)
foreach(file bin/brevlon.exe bin/brevlon.com bin/Qt6Core.dll plugins/platforms/qwindows.dll LICENSE.txt
        licenses/Qt.txt licenses/LGPL-3.0.txt Uninstall.exe)
    if(NOT EXISTS "${installed}/${file}")
        string(APPEND problems "not installed: ${folder}\\${file} "
            "(installer: exit ${status} ${output} ${wine_errors})\n")
    endif()
endforeach()
file(GLOB_RECURSE shortcuts "${prefix}/drive_c/*.lnk")
list(FILTER shortcuts INCLUDE REGEX "/Start Menu/Programs/Brevlon/Brevlon\\.lnk$")
if(NOT shortcuts)
    string(APPEND problems "no Start menu entry Brevlon\\Brevlon.lnk\n")
endif()
set(open_with_keys "HKCR\\SystemFileAssociations\\.uc\\shell\\Brevlon" "HKCR\\Directory\\shell\\Brevlon")
foreach(key IN LISTS open_with_keys)
    registry_value("${key}" /ve verb)
    registry_value("${key}\\command" /ve command)
    if(NOT verb MATCHES "REG_SZ +Open with Brevlon$"
       OR NOT command MATCHES "REG_SZ +\"C:\\\\Program Files\\\\Brevlon\\\\bin\\\\brevlon.exe\" \"%1\"$")
        string(APPEND problems "${key}: \"${verb}\", command \"${command}\"\n")
    endif()
endforeach()

wine(status version "${folder}\\bin\\brevlon.com" --version)
if(status OR NOT version STREQUAL "brevlon ${VERSION}")
    string(APPEND problems
        "${folder}\\bin\\brevlon.com --version: exit ${status}, \"${version}\" ${wine_errors}\n")
endif()

# The user's settings, the settings file in the temporary folder and the preferences in the
# application data, are the user's: the uninstaller keeps them.
set(settings "${settings_file}" "${preferences_folder}" "${preferences_folder}/brevlon.conf")
file(WRITE "${settings_file}" "the user's settings\r\n")
file(WRITE "${preferences_folder}/brevlon.conf" "[editor]\ncommand=notepad\n")
wine(status output "${folder}\\Uninstall.exe" /S)
set(uninstaller_errors "${wine_errors}")
# The uninstaller runs from a copy of itself in the temporary folder, which Windows deletes when it
# next starts, as wineboot does here; the copy's folder stays there, empty.
wine(restart_status restart_output wineboot.exe)
files_of_drive_c(files_after)
set(left ${files_after})
list(REMOVE_ITEM left ${files_before})
get_filename_component(temp_folder_on_c "${settings_file}" DIRECTORY)
file(RELATIVE_PATH temp_folder_on_c "${prefix}/drive_c" "${temp_folder_on_c}")
list(FILTER left EXCLUDE REGEX "^${temp_folder_on_c}/~nsu[0-9]*\\.tmp$")
set(gone ${files_before})
list(REMOVE_ITEM gone ${files_after})
foreach(path IN LISTS settings)
    file(RELATIVE_PATH kept "${prefix}/drive_c" "${path}")
    list(REMOVE_ITEM left "${kept}")
    if(NOT EXISTS "${path}")
        string(APPEND problems "the uninstaller removed the user's C:/${kept}\n")
    endif()
endforeach()
if(left OR gone)
    string(REPLACE ";" "\n  " left "${left}")
    string(REPLACE ";" "\n  " gone "${gone}")
    string(APPEND problems "after uninstalling, left on drive C:\n  ${left}\nand gone:\n  ${gone}\n"
        "(uninstaller: exit ${status} ${output} ${uninstaller_errors})\n")
endif()
foreach(key IN LISTS open_with_keys ITEMS "HKCR\\SystemFileAssociations\\.uc"
        "HKLM\\Software\\The Brevlon developers" "HKLM\\Software\\WOW6432Node\\The Brevlon developers"
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brevlon"
        "HKLM\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brevlon")
    registry_value("${key}" "" value)
    if(NOT value STREQUAL "missing")
        string(APPEND problems "after uninstalling, the registry still has ${key}\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${installer}:\n${problems}")
endif()
message(STATUS "${installer}: installs into Program Files with a Start menu entry and "
    "\"Open with Brevlon\" for .uc files and folders; brevlon ${VERSION}; the uninstaller leaves "
    "nothing but the user's settings")
