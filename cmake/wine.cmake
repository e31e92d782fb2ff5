# Tests of the Windows build run under wine: every test program and the
# golden runner's korven.exe go through run-wine, a script in the build
# directory that runs wine in the build's own prefix (made once by
# "run-wine wineboot --init") and guards each run with a time limit.
find_program(KORVEN_WINE NAMES wine64 wine PATHS /usr/lib/wine DOC "wine loader for 64-bit programs")
set(KORVEN_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "wine prefix of the tests")
set(KORVEN_WINE_TIME_LIMIT 300 CACHE STRING "seconds any one program may run under wine")
if(KORVEN_WINE)
  # wine keeps files of its own in HOME; they must not appear in the
  # directories the test cases list.
  set(KORVEN_WINE_HOME "${CMAKE_BINARY_DIR}/wine-home")
  file(MAKE_DIRECTORY ${KORVEN_WINE_HOME})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/run-wine.sh.in ${CMAKE_BINARY_DIR}/run-wine @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/korven-wine.sh.in ${CMAKE_BINARY_DIR}/korven-wine @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-wine)
else()
  message(STATUS "wine not found: the Windows build's tests cannot run")
endif()
