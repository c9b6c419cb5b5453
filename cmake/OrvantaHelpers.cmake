# orv_layer(NAME DEPS ...): a static library made of every .cpp/.h in the calling folder
# (recursively), linked to the given dependencies. One call per layer keeps the layer's
# CMakeLists to a line or two, so adding a file never touches a shared build file.
function(orv_layer name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC orv_options ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# orv_unit_tests(NAME DEPS ...): one GoogleTest binary from every .cpp in the calling folder.
# Tests are discovered when CTest runs, so a build never executes test code.
function(orv_unit_tests name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE orv_options GTest::gtest GTest::gtest_main ${ARGN})
  target_compile_definitions(${name} PRIVATE ORV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime"
    TEST_PREFIX "${name}.")
endfunction()
include(GoogleTest)

# orv_gui_tests(NAME DEPS ...): like orv_unit_tests, but main() creates a QApplication first,
# so tests can create widgets (offscreen under CTest).
function(orv_gui_tests name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/GuiTestMain.cpp)
  target_link_libraries(${name} PRIVATE orv_options GTest::gtest Qt6::Widgets Qt6::Test ${ARGN})
  target_compile_definitions(${name} PRIVATE ORV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime"
    TEST_PREFIX "${name}.")
endfunction()
