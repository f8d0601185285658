# The corpus the fuzz targets found, replayed by the plain tests.
target_compile_definitions(statements_core_tests PRIVATE
                           QUILL_FORMULA_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/formula"
                           QUILL_ANALYSIS_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/analysis")

# The fuzz targets, built apart with clang where it and its libFuzzer are installed, each run for a
# bounded time on every test run; what they find beyond the kept corpus stays in the build folder.
find_program(QUILL_CLANGXX NAMES clang++ clang++-14)
file(GLOB QUILL_LIBFUZZER /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a)
if(QUILL_CLANGXX AND QUILL_LIBFUZZER)
  include(ExternalProject)
  set(fuzz_build "${CMAKE_BINARY_DIR}/fuzz")
  ExternalProject_Add(quill_fuzzers
    SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/fuzz"
    BINARY_DIR "${fuzz_build}"
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUILL_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DQUILL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  add_test(NAME FormulaFuzz
           COMMAND sh -c "mkdir -p found && exec ./formula_fuzz -max_total_time=60 -timeout=2 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 found \"$0\""
                   "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/formula"
           WORKING_DIRECTORY "${fuzz_build}")
  set_tests_properties(FormulaFuzz PROPERTIES TIMEOUT 180)
  add_test(NAME AnalysisFormulaFuzz
           COMMAND sh -c "mkdir -p found-analysis && exec ./analysis_formula_fuzz -max_total_time=30 -timeout=2 -rss_limit_mb=2048 -max_len=1024 -print_final_stats=1 found-analysis \"$0\""
                   "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/analysis"
           WORKING_DIRECTORY "${fuzz_build}")
  set_tests_properties(AnalysisFormulaFuzz PROPERTIES TIMEOUT 120)
endif()
