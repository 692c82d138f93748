# Installed files and packages: the program, its problem matcher, desktop entry, MIME type,
# metainfo and manual page, and the packages CPack makes of them (.deb and .tar.gz on Linux, .zip
# and an NSIS installer on Windows).
# The version is the project's; every file that shows it is configured from here.

include(GNUInstallDirs)

set(BREVLON_APP_ID "org.example.Brevlon" CACHE STRING "AppStream component id (reverse DNS)")
set(BREVLON_HOMEPAGE "https://brevlon.example.org/" CACHE STRING "Home page, with a trailing /")
set(BREVLON_MAINTAINER "Brevlon developers <brevlon@example.org>" CACHE STRING "Package maintainer")
# The release of this version, in the forms the metainfo and the Debian changelog use.
set(BREVLON_RELEASE_DATE 2026-12-22)
set(BREVLON_RELEASE_DATE_RFC2822 "Tue, 22 Dec 2026 00:00:00 +0000")

install(TARGETS brevlon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
    install(TARGETS brevlon_console RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The problem matcher that editors' tasks and CI jobs read Brevlon's problem lines with.
install(FILES resources/brevlon-problem-matcher.json DESTINATION ${CMAKE_INSTALL_DATADIR}/brevlon)

if(WIN32 AND COMMAND qt_generate_deploy_app_script)
    # windeployqt puts Qt's libraries and plugins beside the installed program.
    if(Qt6_VERSION VERSION_LESS 6.5)
        qt_generate_deploy_app_script(TARGET brevlon FILENAME_VARIABLE brevlon_deploy_script)
    else()
        qt_generate_deploy_app_script(TARGET brevlon OUTPUT_SCRIPT brevlon_deploy_script)
    endif()
    # Windows 10 and later bring the D3D compiler, which the widgets never use; no translations.
    install(CODE "set(__qt_deploy_tool_extra_options --no-system-d3d-compiler --no-translations)")
    install(SCRIPT ${brevlon_deploy_script})
    if(MINGW)
        # windeployqt copies the compiler's runtime only when it finds g++ on PATH, which a build
        # from another shell or another system does not give it: the compiler names its own.
        foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(IS_ABSOLUTE "${runtime_path}" AND EXISTS "${runtime_path}")
                install(FILES "${runtime_path}" DESTINATION ${CMAKE_INSTALL_BINDIR})
            endif()
        endforeach()
    endif()
    if(CMAKE_STRIP AND NOT MSVC)
        # The deployment copies the DLLs as they are: MinGW's libstdc++ alone has 20 MB of symbols.
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                file(GLOB brevlon_dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*.dll\"
                                       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/plugins/*/*.dll\")
                foreach(dll IN LISTS brevlon_dlls)
                    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" RESULT_VARIABLE failed)
                    if(failed)
                        message(FATAL_ERROR \"Cannot strip \${dll}\")
                    endif()
                endforeach()
            endif()")
    endif()
endif()

if(WIN32)
    # The licences go along with the program: its own, and Qt's with where Qt's source is to be had,
    # in Windows' line ends (the installer's licence page shows the program's).
    set(BREVLON_QT_SOURCE "" CACHE STRING
        "Where the source of the Qt in the Windows package is to be had (empty: Qt's own archive)")
    if(NOT BREVLON_QT_SOURCE)
        set(qt_release ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}/${Qt6_VERSION})
        set(BREVLON_QT_SOURCE
            "https://download.qt.io/archive/qt/${qt_release}/submodules/qtbase-everywhere-src-${Qt6_VERSION}.tar.xz")
    endif()
    set(brevlon_licence ${PROJECT_BINARY_DIR}/windows/LICENSE.txt)
    configure_file(LICENSE ${brevlon_licence} NEWLINE_STYLE CRLF)
    configure_file(resources/windows/Qt.txt.in windows/Qt.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(resources/windows/LGPL-3.0.txt windows/LGPL-3.0.txt NEWLINE_STYLE CRLF)
    install(FILES ${brevlon_licence} DESTINATION .)
    install(FILES ${PROJECT_BINARY_DIR}/windows/Qt.txt ${PROJECT_BINARY_DIR}/windows/LGPL-3.0.txt
        DESTINATION licenses)
endif()

if(UNIX AND NOT APPLE)
    configure_file(resources/brevlon.metainfo.xml.in ${BREVLON_APP_ID}.metainfo.xml @ONLY)
    configure_file(docs/brevlon.1.in brevlon.1 @ONLY)
    configure_file(resources/debian/changelog.in changelog @ONLY)

    install(FILES resources/brevlon.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # UnrealScript sources as a type of their own, which the desktop entry opens.
    install(FILES resources/brevlon-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME brevlon.xml)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${BREVLON_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES resources/brevlon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brevlon.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # The Debian package alone gets the Debian changelog and copyright, and the manual page
    # compressed as Debian keeps it (cmake/BrevlonDebianFiles.cmake, run by CPack).
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/BrevlonDebianFiles.cmake)
    set(CPACK_BREVLON_MANUAL_PAGE ${CMAKE_INSTALL_MANDIR}/man1/brevlon.1)
    set(CPACK_BREVLON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/brevlon)
    set(CPACK_BREVLON_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog)
    set(CPACK_BREVLON_COPYRIGHT ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/copyright)
endif()

set(CPACK_PACKAGE_NAME brevlon)
set(CPACK_PACKAGE_VENDOR "The Brevlon developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for the UnrealScript compiler of the Unreal games")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Brevlon runs ucc make, the script compiler of the Unreal-engine games Unreal,"
    "Unreal Tournament, UT2003 and UT2004, for one script package: it deletes the"
    "stale package if asked, compiles with a generated copy of the configuration"
    "that adds the package to EditPackages, streams the compiler's output and"
    "summarises its log. It has a window, and a command line for scripts and CI"
    "jobs. On Linux the games' compiler runs through Wine, or a native port's"
    "compiler is used.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${BREVLON_HOMEPAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Brevlon)
set(CPACK_PACKAGE_EXECUTABLES brevlon Brevlon)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_RESOURCE_FILE_LICENSE ${brevlon_licence})
    # The installer needs NSIS's compiler, a program of the build host; without it cpack makes the ZIP
    # alone, rather than failing after it.
    find_program(BREVLON_MAKENSIS makensis
        PATHS "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NSIS]" "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\NSIS]"
        NO_CMAKE_FIND_ROOT_PATH DOC "NSIS's makensis, which makes the installer")
    if(BREVLON_MAKENSIS)
        set(CPACK_GENERATOR ZIP NSIS)
        set(CPACK_NSIS_EXECUTABLE ${BREVLON_MAKENSIS})
    else()
        set(CPACK_GENERATOR ZIP)
        message(STATUS "makensis not found: cpack makes the ZIP only; with NSIS, the installer too")
    endif()
    set(CPACK_NSIS_DISPLAY_NAME Brevlon)
    set(CPACK_NSIS_PACKAGE_NAME Brevlon)
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\brevlon.exe")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(CPACK_NSIS_URL_INFO_ABOUT ${BREVLON_HOMEPAGE})
    string(JOIN "\n" CPACK_NSIS_DEFINES "!define BREVLON_VENDOR '${CPACK_PACKAGE_VENDOR}'"
        "!include '${CMAKE_CURRENT_SOURCE_DIR}/resources/windows/Installer.nsh'")
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro BrevlonAddOpenWith")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro BrevlonRemoveOpenWith")
else()
    set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION devel)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BREVLON_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
endif()

include(CPack)
