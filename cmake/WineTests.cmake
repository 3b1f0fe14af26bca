# Windows tests run under Wine: one CTest fixture starts the tree's virtual display, private
# prefix and persistent wineserver before the first test and stops them after the last.
add_test(NAME wine_session_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session start ${CMAKE_BINARY_DIR})
add_test(NAME wine_session_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session stop ${CMAKE_BINARY_DIR})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

# The deliverables must run on a bare Windows: no DLL beside them but our own.
add_test(NAME dist_imports_only_system_dlls
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-imports ${CMAKE_BINARY_DIR}/dist ${CMAKE_OBJDUMP})
# Runs without Wine, so it runs even where the tree's programs can't.
set_tests_properties(dist_imports_only_system_dlls PROPERTIES LABELS no-wine)
