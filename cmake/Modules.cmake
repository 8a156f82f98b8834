# tq_module(name DIRS dir... LINKS lib...): a static library of every .cpp/.c
# under the given folders. Modules without sources yet become interface
# libraries so that the layers above still link.
function(tq_module name)
  cmake_parse_arguments(M "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${M_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_LINKS})
  endif()
endfunction()

# tq_test(name LINKS lib...): one GoogleTest program of every .cpp in
# tests/<name>/ (less those built into test_support), registered with CTest.
function(tq_test name)
  cmake_parse_arguments(T "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  get_property(shared GLOBAL PROPERTY TQ_TEST_SUPPORT_SOURCES)
  if(shared)
    list(REMOVE_ITEM sources ${shared})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${T_LINKS} test_support deps::httplib GTest::gtest GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    TQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TQ_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  set(environment SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
      TQ_SOURCE_DIR=${CMAKE_SOURCE_DIR} TQ_BINARY_DIR=${CMAKE_BINARY_DIR} ${TQ_SANITIZER_ENV})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}")
endfunction()
