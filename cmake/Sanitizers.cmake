# -DSANITIZE=ON: AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
# GCC's "undefined" group leaves out float-cast-overflow, so it is named too;
# every report stops the program so that a test cannot pass over one.
if(SANITIZE)
  set(TQ_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow
                        -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${TQ_SANITIZE_FLAGS})
  add_link_options(${TQ_SANITIZE_FLAGS})
  # What every test runs with (see tests/sanitizer/lsan.supp); any report
  # stops it.
  set(TQ_SANITIZER_ENV
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0"
      "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")
endif()

# -DFUZZ=ON with clang: every module gets libFuzzer's coverage hooks and the
# targets under tests/fuzz/ link libFuzzer. Without it (or with GCC) those
# targets are plain programs that run the inputs they are given.
option(FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)
set(TQ_LIBFUZZER OFF)
if(FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] TQ_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TQ_HAVE_LIBFUZZER)
    set(TQ_LIBFUZZER ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  else()
    message(WARNING "libFuzzer is not available (clang with libclang-rt-dev); fuzz targets only replay inputs")
  endif()
endif()
