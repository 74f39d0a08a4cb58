# The device library: the engine, the platform interfaces, the deployment's values, the app's
# components and the Java bridge, as one shared library, libcompanion.so, with no desktop
# dependency. On a phone it is the app's native library, and it exports its entry, JNI_OnLoad,
# and nothing else (cmake/device.map): the VM finds that one by name, and what the entry
# registers it reaches through the entry.
#
# The desktop's binaries (the host, the command line, the tests, the benchmarks, the fuzz
# targets) link the same objects as a second shared library, libcompanion_exported.so, which
# exports everything they call. The objects are compiled once for both: only the export list
# differs, so what they run is the phone's code, on the same terms (position-independent, calls
# within the library bound at link time). So the objects keep the default visibility: compiled
# hidden, they would be hidden from the exported library as well, and from the modules that the
# command line loads beside it; the phone's library is cut down to its entry at its link.
#
# Each of its layers is three targets:
#   companion_LAYER_headers  the layer's include root and the headers it builds on (its layer's
#                            links, checked by cmake/layers.cmake);
#   companion_LAYER_code     the layer's sources, compiled once, as position-independent code,
#                            into the two libraries and nowhere else;
#   companion_LAYER          what the rest of the build links: the layer's headers and the
#                            exported library. So no binary holds a second copy of the logic.

# companion_device_layer(LAYER [INCLUDE_ROOT DIR] [SOURCES file...] [USES layer...]
#                        [HEADER_LIBS target...])
# USES names the device layers whose headers this one includes; HEADER_LIBS are header-only
# libraries (or include folders as targets) that its headers need.
function(companion_device_layer layer)
  cmake_parse_arguments(D "" "INCLUDE_ROOT" "SOURCES;USES;HEADER_LIBS" ${ARGN})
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
  target_link_libraries(${name} INTERFACE ${name}_headers companion_exported)

  set_property(GLOBAL APPEND PROPERTY COMPANION_DEVICE_LAYERS ${layer})
endfunction()

# Called once every device layer is declared: the two libraries of them all.
function(companion_device_library)
  get_property(layers GLOBAL PROPERTY COMPANION_DEVICE_LAYERS)
  foreach(library companion_device companion_exported)
    add_library(${library} SHARED)
    # Linked directly, an object library gives its objects, and the libraries its layer links
    # (target_link_libraries(companion_LAYER_code PUBLIC ...)) reach both libraries alike.
    foreach(layer IN LISTS layers)
      target_link_libraries(${library} PRIVATE companion_${layer}_code)
    endforeach()
    set_target_properties(${library} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/device)
    # Every symbol the library uses is in it or in the libraries it names. (A sanitizer's runtime
    # may be left to the binary that loads the library.)
    if(NOT COMPANION_SANITIZE AND NOT COMPANION_SANITIZE_THREADS AND NOT COMPANION_FUZZ)
      target_link_options(${library} PRIVATE -Wl,--no-undefined)
    endif()
  endforeach()

  # The phone's: every symbol but the entry is local, so its calls to its own functions are bound
  # when it is linked and a load looks up nothing of it by name. (A version script naming a symbol
  # the library lacks links all the same: the entry comes with the Java bridge's native methods.)
  set(exports ${CMAKE_SOURCE_DIR}/cmake/device.map)
  set_target_properties(companion_device PROPERTIES OUTPUT_NAME companion LINK_DEPENDS ${exports})
  target_link_options(companion_device PRIVATE -Wl,--version-script=${exports})

  # The desktop's: everything exported, and its calls to its own functions bound at link time all
  # the same, so that a start resolves only what the binary calls.
  target_link_options(companion_exported PRIVATE -Wl,-Bsymbolic-functions)
endfunction()
