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
function(tidefang_link_components target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${lib}>" "LINKER:--no-whole-archive")
  endforeach()
endfunction()
