# The Windows cross build's tests: GoogleTest compiled from Debian's sources
# with the cross compiler, every program linked statically (Wine then needs no
# MinGW runtime DLLs) and run under Wine by tools/wine-test.sh, in one private
# Wine prefix inside the build tree.
set(FD_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target (libgtest-dev)")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# It defines GTest::gtest and GTest::gtest_main itself.
add_subdirectory(${FD_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

add_link_options(-static)
enable_testing()

find_program(FD_WINE wine64 HINTS /usr/lib/wine REQUIRED)
set(FD_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# fd_add_test(NAME name SOURCES ... LIBS ... [COM_PAIR])
# One test program, one ctest entry: every Wine start costs time. With
# COM_PAIR the program finds COM5 and COM6 joined through pseudo-terminals,
# their names in FD_TEST_PORT and FD_TEST_PEER.
function(fd_add_test)
  cmake_parse_arguments(T "COM_PAIR" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  set(options "")
  if(T_COM_PAIR)
    set(options --com-pair)
  endif()
  add_test(NAME wine.${T_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-test.sh ${options} ${FD_WINE} ${FD_WINE_PREFIX} $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(wine.${T_NAME} PROPERTIES TIMEOUT 600)
endfunction()
