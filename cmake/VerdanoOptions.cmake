# Compile options and include folders of every Verdano target, set per target so
# that the choice of warnings stays with this project and not with its users.
#   vd_set_options(target)
# Headers are included from the repository root: #include "platform/screen.h".

option(VERDANO_WARNINGS_AS_ERRORS "Stop the build on any compiler warning" OFF)

function(vd_set_options target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(VERDANO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports -Wrestrict falsely inside std::string concatenation when
    # optimising (GCC bug 105651); the optimised builds would not compile otherwise.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VERDANO_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The three programs replace one another at every hand-over, so each start is
# felt; loading and relocating the shared C++ runtime is the largest part of it.
# Sanitizer and fuzzing builds keep the shared runtime, which their interceptors
# expect.
#   vd_program_options(target)
function(vd_program_options target)
  if(NOT VERDANO_SANITIZE AND NOT VERDANO_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
