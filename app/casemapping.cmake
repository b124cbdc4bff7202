# The case mapping of the conversion run, plain C++ that tests link directly.
lettrix_library(casemapping
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CaseMapping.cpp ${CMAKE_CURRENT_LIST_DIR}/CaseMapping.h)
