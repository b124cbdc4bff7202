# Every target of the project's own code is made here, so that all of them read includes from the
# project root ("app/casemain.h") and build with the same warnings.
#
# lettrix_library(<name> [CORE_ONLY] [OBJECT] [EXCLUDE_FROM_ALL] SOURCES <files...>
#                 [PUBLIC_DEPENDS <targets...>] [DEPENDS <targets...>])
#   CORE_ONLY: code below the window layer; a QtGui or QtWidgets include stops its build.
# lettrix_executable(<name> SOURCES <files...> [DEPENDS <targets...>])

function(lettrix_own_code target core_only)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(core_only)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/core-only)
  endif()
  # Warnings for the project's own code only; Qt's headers are system headers.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion -Werror=return-type)
endfunction()

function(lettrix_library name)
  cmake_parse_arguments(L "CORE_ONLY;OBJECT;EXCLUDE_FROM_ALL" "" "SOURCES;PUBLIC_DEPENDS;DEPENDS"
                        ${ARGN})
  set(type STATIC)
  if(L_OBJECT)
    set(type OBJECT)
  endif()
  set(exclude)
  if(L_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_library(${name} ${type} ${exclude} ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPENDS} PRIVATE ${L_DEPENDS})
  lettrix_own_code(${name} "${L_CORE_ONLY}")
endfunction()

function(lettrix_executable name)
  cmake_parse_arguments(E "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${E_SOURCES})
  target_link_libraries(${name} PRIVATE ${E_DEPENDS})
  lettrix_own_code(${name} OFF)
endfunction()
