# LLVM's linker where the compiler can use it: the sanitized test build links about fifty large
# executables with full debug information, and lld links each in well under half the time of the
# default linker. Without it the default linker is used, and the configure step says so.
include(CheckLinkerFlag)
option(TIDEFANG_LLD "Link with lld when it is available" ON)
if(TIDEFANG_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" TIDEFANG_HAVE_LLD)
  if(TIDEFANG_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld not found: linking with the compiler's default linker (scripts/setup installs lld)")
  endif()
endif()
