# Helpers shared by every folder's CMakeLists.txt.

set(QUILL_WARNINGS -Wall -Wextra)

# quill_library(<name> [RECURSE] [DEPS <targets>...])
# One library per source folder: every .cpp of the folder (and, with RECURSE, of its subfolders).
# A folder without sources yet gives an interface library, so that its users need not change.
function(quill_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A subsystem none of whose windows is built yet: only what it depends on.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${QUILL_WARNINGS})
  target_compile_definitions(${name} PUBLIC QUILL_DATA_DIR="${QUILL_DATA_DIR}")
endfunction()

# quill_core_library(<name> [DEPS <targets>...])
# The logic of a subsystem that needs no window, in <subsystem>/core/ (its own CMakeLists.txt,
# added by the subsystem's): a library of that folder's sources that may link only Qt Core and
# Network, the platform layer, other cores and plain libraries, so that it builds, runs its tests
# and its benchmarks without Qt Widgets or a QApplication. Its tests go in tests/<subsystem>/core/
# and run as <subsystem>_core_tests under a QCoreApplication.
function(quill_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^(Qt6::Core|Qt6::Network|quill_platform|quill_[a-z]+_core|PkgConfig::.+|SQLite::SQLite3)$")
      message(FATAL_ERROR "${name}: a core library links no window code, and ${dep} may bring some")
    endif()
  endforeach()
  quill_library(${name} DEPS Qt6::Core ${ARG_DEPS})
endfunction()

# quill_tests(<folder> [DEPS <targets>...])
# One test program for the files directly under tests/<folder> (<folder>_tests), and one more for
# each of its sub-folders with everything below it (<folder>_<sub>_tests), so that a crash while
# one program lists its tests takes only that program's tests with it. The test names stay the
# suite and case names, whichever program holds them.
function(quill_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(root "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.h")
  quill_test_program(${folder}_tests "${sources}" "quill_testmain;${ARG_DEPS}")
  file(GLOB entries LIST_DIRECTORIES true "${root}/*")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}")
      get_filename_component(sub "${entry}" NAME)
      file(GLOB_RECURSE sub_sources CONFIGURE_DEPENDS "${entry}/*.cpp" "${entry}/*.h")
      if(sub STREQUAL "core")
        # The tests of a core need its library alone and no QApplication.
        quill_test_program(${folder}_core_tests "${sub_sources}" "quill_coretestmain;quill_${folder}_core")
      else()
        quill_test_program(${folder}_${sub}_tests "${sub_sources}" "quill_testmain;${ARG_DEPS}")
      endif()
    endif()
  endforeach()
endfunction()

# One test program from the sources given, when they hold a .cpp.
function(quill_test_program target sources deps)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${deps})
  target_compile_options(${target} PRIVATE ${QUILL_WARNINGS})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 60)
endfunction()
