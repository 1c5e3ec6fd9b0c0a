# libFuzzer targets (FRETQUILL_FUZZ=ON, clang). They live beside the tests as *_fuzzer.cpp; .ci/fuzz
# builds and runs them for a bounded time.
add_executable(expand_fuzzer ${PROJECT_SOURCE_DIR}/tests/archive/expand_fuzzer.cpp)
target_link_libraries(expand_fuzzer PRIVATE fq_archive)
target_include_directories(expand_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(expand_fuzzer PRIVATE -fsanitize=fuzzer)

add_executable(round_trip_fuzzer ${PROJECT_SOURCE_DIR}/tests/archive/round_trip_fuzzer.cpp)
target_link_libraries(round_trip_fuzzer PRIVATE fq_archive)
target_include_directories(round_trip_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(round_trip_fuzzer PRIVATE -fsanitize=fuzzer)
