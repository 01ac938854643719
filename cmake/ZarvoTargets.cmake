# One static library per source folder. Sources are globbed so that adding a
# file does not touch a shared list. A folder of headers only is an interface
# library until its first source file arrives.
function(zarvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(zarvo_add_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  file(GLOB headers CONFIGURE_DEPENDS "${folder}/*.h")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    zarvo_warnings(${name})
    set(${name}_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    set(${name}_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
function(zarvo_add_test_folder name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  add_executable(${name} ${sources})
  zarvo_warnings(${name})
  # GCC takes each test file included into a batch for a header and warns of
  # the tests whose fixture lies in an anonymous namespace; a batch is still
  # one translation unit, where these types cannot meet another definition.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZARVO_TEST_DATA_DIR="${folder}/data")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 120)
endfunction()
