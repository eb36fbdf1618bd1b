# Warnings for the project's own targets. Third-party headers come in as
# system includes, so these stay clean.
add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX>:-Wall>
  $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:CXX>:-Wpedantic>
)
# CI builds turn this on (.ci/run); a developer's build keeps going on a
# warning, which the next CI run then refuses.
option(QUILLPOST_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(QUILLPOST_WARNINGS_AS_ERRORS)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()
add_compile_definitions(
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_UP_TO=0x060000
)
