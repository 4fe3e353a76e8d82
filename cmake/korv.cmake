# The sanitizer build (KORV_SANITIZE): every target of the tree is instrumented, and every
# executable carries the run-time defaults of cmake/sanitize/defaults.cpp (with the suppressions
# of cmake/sanitize, for faults inside Qt and system libraries).
if(KORV_SANITIZE STREQUAL "address")
  set(KORV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(KORV_SANITIZE STREQUAL "thread")
  set(KORV_SANITIZE_FLAGS -fsanitize=thread)
elseif(NOT KORV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KORV_SANITIZE is address, thread or empty, not \"${KORV_SANITIZE}\"")
endif()
if(KORV_SANITIZE_FLAGS)
  add_compile_options(${KORV_SANITIZE_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${KORV_SANITIZE_FLAGS})
  add_library(korv_sanitize OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitize/defaults.cpp)
  set_target_properties(korv_sanitize PROPERTIES AUTOMOC OFF)
  target_compile_definitions(korv_sanitize PRIVATE
      KORV_SANITIZE_DIR="${PROJECT_SOURCE_DIR}/cmake/sanitize")
endif()

# Shared settings for every target of our own.
function(korv_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
      QT_NO_KEYWORDS)
  get_target_property(type ${target} TYPE)
  if(TARGET korv_sanitize AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE korv_sanitize)
  endif()
endfunction()

# Qt headers dominate compile time: every library and test program gets the same small
# precompiled header.
function(korv_pch target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()
