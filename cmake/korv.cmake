# Shared settings for every target of our own.
function(korv_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
      QT_NO_KEYWORDS)
endfunction()

# Qt headers dominate compile time: every library and test program gets the same small
# precompiled header.
function(korv_pch target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()
