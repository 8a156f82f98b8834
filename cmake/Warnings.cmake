# Our own code builds clean with these, with GCC and clang. The packages'
# headers come in through imported targets, whose include folders are system
# folders, so their warnings stay out of our builds.
option(WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wshadow -Wconversion
  "$<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast;-Wnon-virtual-dtor;-Woverloaded-virtual>")
if(WERROR)
  add_compile_options(-Werror)
endif()
