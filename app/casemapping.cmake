# The case mapping of the conversion run, plain C++ that tests link directly.
add_library(casemapping STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CaseMapping.cpp ${CMAKE_CURRENT_LIST_DIR}/CaseMapping.h
)
target_include_directories(casemapping PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
lettrix_warnings(casemapping)
