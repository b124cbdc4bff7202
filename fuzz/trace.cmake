# Fuzz targets of the trace record decoder and the viewer's command-line splitting.
# Included from fuzz/CMakeLists.txt; built only with clang and -DLETTRIX_FUZZ=ON.
# Run one:  build/fuzz/trace_record_fuzz -max_total_time=60 fuzz/corpus/trace_record
if(LETTRIX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(LETTRIX_TRACE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
  foreach(target trace_record_fuzz command_words_fuzz)
    # The code under test is compiled into each target so that the fuzzer sees its coverage.
    add_executable(${target}
      ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp
      ${LETTRIX_TRACE_SOURCE_DIR}/trace/CommandWords.cpp
      ${LETTRIX_TRACE_SOURCE_DIR}/trace/TraceRecord.cpp
    )
    target_include_directories(${target} PRIVATE ${LETTRIX_TRACE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -g)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    if(COMMAND lettrix_warnings)
      lettrix_warnings(${target})
    endif()
  endforeach()
endif()
