# Read by CTest after the package test's cases are listed: the case that makes the package sets up
# the fixture that every other case of the program needs.
foreach(case IN LISTS packaging_tst_package_cases)
    if(case MATCHES "^packaging_tst_package\\.PackageMaking\\.")
        set_tests_properties(${case} PROPERTIES FIXTURES_SETUP brevlon_package)
    else()
        set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED brevlon_package)
    endif()
endforeach()
