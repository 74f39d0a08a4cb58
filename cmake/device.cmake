# The device library: the engine, the platform interfaces, the deployment's values, the app's
# components and the Java bridge, as one shared library, libcompanion.so, with no desktop
# dependency. On a phone it is the app's native library; on the desktop the host, the command
# line, the tests and the benchmarks all link this same library, so what they run is what a phone
# would load.
#
# Each of its layers is three targets:
#   companion_LAYER_headers  the layer's include root and the headers it builds on (its layer's
#                            links, checked by cmake/layers.cmake);
#   companion_LAYER_code     the layer's sources, compiled once, as position-independent code,
#                            into the device library and nowhere else;
#   companion_LAYER          what the rest of the build links: the layer's headers and the device
#                            library. So no binary holds a second copy of the logic beside it.

# companion_device_layer(LAYER [INCLUDE_ROOT DIR] [SOURCES file...] [USES layer...]
#                        [HEADER_LIBS target...] [LINK_LIBS library...])
# USES names the device layers whose headers this one includes; HEADER_LIBS are header-only
# libraries (or include folders as targets) that its headers need; LINK_LIBS are the system
# libraries its code calls, which the device library then links.
function(companion_device_layer layer)
  cmake_parse_arguments(D "" "INCLUDE_ROOT" "SOURCES;USES;HEADER_LIBS;LINK_LIBS" ${ARGN})
  set(name companion_${layer})
  add_library(${name}_headers INTERFACE)
  if(D_INCLUDE_ROOT)
    companion_layer(${name}_headers ${layer} INCLUDE_ROOT ${D_INCLUDE_ROOT})
  else()
    companion_layer(${name}_headers ${layer})
  endif()
  list(TRANSFORM D_USES PREPEND companion_)
  list(TRANSFORM D_USES APPEND _headers)
  target_link_libraries(${name}_headers INTERFACE ${D_USES} ${D_HEADER_LIBS})

  add_library(${name}_code OBJECT ${D_SOURCES})
  companion_layer_member(${name}_code ${layer})
  target_link_libraries(${name}_code PUBLIC ${name}_headers)
  set_target_properties(${name}_code PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Calls within the library are not interposed by another definition: they stay direct calls
  # (and inlined where they can be), as in a static build.
  target_compile_options(${name}_code PRIVATE -fno-semantic-interposition)

  add_library(${name} INTERFACE)
  companion_layer_member(${name} ${layer})
  target_link_libraries(${name} INTERFACE ${name}_headers companion_device)

  set_property(GLOBAL APPEND PROPERTY COMPANION_DEVICE_LAYERS ${layer})
  set_property(GLOBAL APPEND PROPERTY COMPANION_DEVICE_LINKS ${D_LINK_LIBS})
endfunction()

# companion_device_library_named(TARGET FOLDER [ANDROID_LOG]) makes a device library, libcompanion.so
# in FOLDER, of every device layer's code and one route of the debug log to the system's log
# (src/phone/system_log.h): Android's log library with ANDROID_LOG, none without. Called once every
# device layer is declared.
function(companion_device_library_named target folder)
  cmake_parse_arguments(D "ANDROID_LOG" "" "" ${ARGN})
  add_library(${target} SHARED)
  get_property(layers GLOBAL PROPERTY COMPANION_DEVICE_LAYERS)
  foreach(layer IN LISTS layers)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:companion_${layer}_code>)
  endforeach()
  if(D_ANDROID_LOG)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:companion_phone_android_log>)
    target_link_libraries(${target} PRIVATE companion_liblog)
  else()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:companion_phone_no_system_log>)
  endif()
  get_property(links GLOBAL PROPERTY COMPANION_DEVICE_LINKS)
  target_link_libraries(${target} PRIVATE ${links})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME companion LIBRARY_OUTPUT_DIRECTORY ${folder})
  # Its calls to its own functions are bound when it is linked, not looked up by name when it is
  # loaded: a start resolves only what the binary calls.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  # Every symbol the library uses is in it or in the libraries it names. (A sanitizer's runtime
  # may be left to the binary that loads the library.)
  if(NOT COMPANION_SANITIZE AND NOT COMPANION_SANITIZE_THREADS AND NOT COMPANION_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# The library of them all, which the rest of the build links; its debug log reaches Android's log
# library when COMPANION_ANDROID_LOG is on, as for a phone.
function(companion_device_library)
  if(COMPANION_ANDROID_LOG)
    companion_device_library_named(companion_device ${CMAKE_BINARY_DIR}/device ANDROID_LOG)
  else()
    companion_device_library_named(companion_device ${CMAKE_BINARY_DIR}/device)
  endif()
endfunction()
