lettrix_test(NAME test_app_case_mapping KIND unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_case_mapping.cpp LIBS casemapping)
