# The Windows ZIP, made by CPack from the build tree's install, unpacked and looked into; run by
# CTest as a script, on the build host. Takes BUILD_DIR, CPACK, VERSION, MINGW (true for a MinGW
# build, whose runtime DLLs go along) and RUN (the emulator that runs a Windows program here, empty
# on Windows).
set(work "${BUILD_DIR}/packaging-zip-check")
file(REMOVE_RECURSE "${work}")
execute_process(COMMAND "${CPACK}" -G ZIP -B "${work}/out" --config "${BUILD_DIR}/CPackConfig.cmake"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB zips "${work}/out/*.zip")
list(LENGTH zips count)
if(failed OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G ZIP failed:\n${output}")
endif()
file(MAKE_DIRECTORY "${work}/unpacked")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zips}" WORKING_DIRECTORY "${work}/unpacked"
    RESULT_VARIABLE failed)
file(GLOB root LIST_DIRECTORIES true "${work}/unpacked/*")
if(failed OR NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "${zips} does not unpack into one folder")
endif()

set(problems "")
set(expected bin/brevlon.exe bin/brevlon.com bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll
    plugins/platforms/qwindows.dll share/brevlon/brevlon-problem-matcher.json LICENSE.txt licenses/Qt.txt
    licenses/LGPL-3.0.txt)
if(MINGW)
    list(APPEND expected bin/libstdc++-6.dll bin/libwinpthread-1.dll)
endif()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${root}/${file}")
        string(APPEND problems "missing ${file}\n")
    endif()
endforeach()
# Qt's LGPL asks that its source be offered with the DLLs.
if(EXISTS "${root}/licenses/Qt.txt")
    file(STRINGS "${root}/licenses/Qt.txt" qt_source REGEX "^ +[a-z]+://[^ ]+\r?$")
    if(NOT qt_source)
        string(APPEND problems "licenses/Qt.txt says not where Qt's source is\n")
    endif()
endif()
file(GLOB_RECURSE dlls "${root}/*.dll")
foreach(dll IN LISTS dlls)
    # An unstripped MinGW DLL names its DWARF sections in its string table.
    file(STRINGS "${dll}" debug_sections REGEX "^\\.debug_info$" LIMIT_COUNT 1)
    if(debug_sections)
        string(APPEND problems "not stripped: ${dll}\n")
    endif()
endforeach()

# The unpacked program runs without Qt installed, and without a display for the command line:
# nothing but the system's folders on its search path (Wine's WINEPATH would lend it the build's).
if(CMAKE_HOST_WIN32)
    set(bare_search_path "PATH=$ENV{SystemRoot}\\System32;$ENV{SystemRoot}")
else()
    set(bare_search_path --unset=WINEPATH)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${bare_search_path} ${RUN} "${root}/bin/brevlon.com" --version
    RESULT_VARIABLE failed OUTPUT_VARIABLE version ERROR_VARIABLE errors TIMEOUT 120)
string(REGEX REPLACE "\r?\n$" "" version "${version}")
if(failed OR NOT version STREQUAL "brevlon ${VERSION}")
    string(APPEND problems "brevlon.com --version: exit ${failed}, \"${version}\" ${errors}\n")
endif()
if(problems)
    message(FATAL_ERROR "${zips}:\n${problems}")
endif()
message(STATUS "${zips}: the programs, the problem matcher, Qt's and the runtime's DLLs and the qwindows "
    "plugin, stripped; the licences and where Qt's source is; brevlon ${VERSION}")
