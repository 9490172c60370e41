# AddressSanitizer twins of the libraries whose background work the quit-while-working tests run
# (tests/CMakeLists.txt): the same sources, settings and resources under the name "<library>Asan", with
# every link to a library that has a twin led to that twin, so that no test program holds the plain and
# the instrumented platform layer at once. Only built with the tests.
#
# A twin is made at the end of its library's own CMakeLists.txt: the imported targets that library
# links (QCoro, OpenSSL, libarchive, ...) are only visible in that folder.

# Every library that has a twin. HushtallyCore has none: it is plain C++ that starts no thread of its
# own, and it links no library that has a twin, so the twins share the plain one.
set(HUSHTALLY_ASAN_TWINS HushtallyPlatform HushtallyModels HushtallyMonitoring HushtallyStore HushtallyLink
  HushtallyArtwork HushtallyUpdate)

# `links` with each library that has a twin replaced by the twin (inside generator expressions too).
function(_hushtally_asan_links out)
  set(result)
  foreach(item IN LISTS ARGN)
    foreach(name IN LISTS HUSHTALLY_ASAN_TWINS)
      string(REGEX REPLACE "(^|[^A-Za-z0-9_])${name}($|[^A-Za-z0-9_])" "\\1${name}Asan\\2" item "${item}")
    endforeach()
    list(APPEND result "${item}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_hushtally_asan_copy_properties target twin)
  foreach(property ${ARGN})
    get_target_property(value ${target} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      if(property MATCHES "LINK_LIBRARIES$")
        _hushtally_asan_links(value ${value})
      endif()
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
endfunction()

# `target` compiled again with AddressSanitizer, which its users then compile and link with too.
function(hushtally_add_asan_twin target)
  if(NOT HUSHTALLY_BUILD_TESTS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  add_library(${target}Asan STATIC ${sources})
  _hushtally_asan_copy_properties(${target} ${target}Asan AUTOMOC POSITION_INDEPENDENT_CODE
    INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS
    COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES PRECOMPILE_HEADERS)
  target_compile_options(${target}Asan PUBLIC -fsanitize=address -fno-omit-frame-pointer
    # The sanitizer's own advice, and line tables for its stacks: reports as sound, in a shorter compile
    # than the release's settings.
    PRIVATE -O1 -g1)
  target_link_options(${target}Asan PUBLIC -fsanitize=address)
endfunction()

# `target`'s plain objects again, linked to the twins: for a library that the tested background work
# calls only for values and rules (none of its own threads run in these tests). Saves compiling it
# twice; what it reads or copies through the C library is still checked by the sanitizer's
# interceptors, and its inline code is instrumented where the twins include it.
function(hushtally_add_asan_relink target)
  if(NOT HUSHTALLY_BUILD_TESTS)
    return()
  endif()
  add_library(${target}Asan STATIC $<TARGET_OBJECTS:${target}>)
  set_target_properties(${target}Asan PROPERTIES LINKER_LANGUAGE CXX)
  _hushtally_asan_copy_properties(${target} ${target}Asan INTERFACE_INCLUDE_DIRECTORIES
    INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
endfunction()
