# Project code builds warning-free; third-party headers are included as system headers.
# -Wrestrict is off: GCC 12 reports false positives on std::string concatenation at -O3 (bug 105329).
function(tidefang_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict)
endfunction()

# A project library: warnings on, includes from the repository root ("engine/core/world.h").
function(tidefang_library name)
  add_library(${name} STATIC ${ARGN})
  tidefang_warnings(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Links component libraries whole: their classes register by name from static initialisers, which
# a plain static link would drop when nothing else references them (scenes name them as text).
# The game library brings every engine and package library with it, whole, since its scenes name
# their classes (a grid layout, a collider) that no game code references.
function(tidefang_link_components target)
  set(libs ${ARGN})
  if("tf_game" IN_LIST libs OR "tf_app_lib" IN_LIST libs)
    get_property(all GLOBAL PROPERTY TIDEFANG_COMPONENT_LIBRARIES)
    list(APPEND libs ${all})
    list(REMOVE_DUPLICATES libs)
  endif()
  foreach(lib ${libs})
    target_link_libraries(${target} PRIVATE ${lib})
    # One option per library: CMake folds repeated identical options, which would unpair the switches.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:${lib}>,--no-whole-archive")
  endforeach()
endfunction()
