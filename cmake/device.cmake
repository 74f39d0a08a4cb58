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
  target_link_libraries(${name} INTERFACE ${name}_headers companion_exported)

  set_property(GLOBAL APPEND PROPERTY COMPANION_DEVICE_LAYERS ${layer})
  set_property(GLOBAL APPEND PROPERTY COMPANION_DEVICE_LINKS ${D_LINK_LIBS})
endfunction()

# companion_device_library_named(TARGET FOLDER [ANDROID_LOG] [EXPORT_ALL] [OUTPUT_NAME NAME])
# makes a device library, libNAME.so (libcompanion.so by default) in FOLDER, of every device
# layer's code and one route of the debug log to the system's log (src/phone/system_log.h):
# Android's log library with ANDROID_LOG, none without. The phone's exports its entry alone
# (cmake/device.map); with EXPORT_ALL it exports everything, for the desktop's binaries. Called
# once every device layer is declared.
function(companion_device_library_named target folder)
  cmake_parse_arguments(D "ANDROID_LOG;EXPORT_ALL" "OUTPUT_NAME" "" ${ARGN})
  if(NOT D_OUTPUT_NAME)
    set(D_OUTPUT_NAME companion)
  endif()
  add_library(${target} SHARED)
  get_property(layers GLOBAL PROPERTY COMPANION_DEVICE_LAYERS)
  # Linked directly, an object library gives its objects, and the libraries its layer links reach
  # every device library alike.
  foreach(layer IN LISTS layers)
    target_link_libraries(${target} PRIVATE companion_${layer}_code)
  endforeach()
  if(D_ANDROID_LOG)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:companion_phone_android_log>)
    target_link_libraries(${target} PRIVATE companion_liblog)
  else()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:companion_phone_no_system_log>)
  endif()
  get_property(links GLOBAL PROPERTY COMPANION_DEVICE_LINKS)
  target_link_libraries(${target} PRIVATE ${links})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${D_OUTPUT_NAME}
                                             LIBRARY_OUTPUT_DIRECTORY ${folder})
  if(D_EXPORT_ALL)
    # Everything exported, and its calls to its own functions bound at link time all the same, so
    # that a start resolves only what the binary calls.
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  else()
    # Every symbol but the entry is local, so its calls to its own functions are bound when it is
    # linked and a load looks up nothing of it by name.
    set(exports ${CMAKE_SOURCE_DIR}/cmake/device.map)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exports})
    target_link_options(${target} PRIVATE -Wl,--version-script=${exports})
  endif()
  # Every symbol the library uses is in it or in the libraries it names. (A sanitizer's runtime
  # may be left to the binary that loads the library.)
  if(NOT COMPANION_SANITIZE AND NOT COMPANION_SANITIZE_THREADS AND NOT COMPANION_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# The two libraries of them all: the phone's, libcompanion.so, and the desktop's,
# libcompanion_exported.so, which the rest of the build links. Their debug log reaches Android's
# log library when COMPANION_ANDROID_LOG is on, as for a phone.
function(companion_device_library)
  set(log)
  if(COMPANION_ANDROID_LOG)
    set(log ANDROID_LOG)
  endif()
  companion_device_library_named(companion_device ${CMAKE_BINARY_DIR}/device ${log})
  companion_device_library_named(companion_exported ${CMAKE_BINARY_DIR}/device ${log} EXPORT_ALL
                                 OUTPUT_NAME companion_exported)
endfunction()

# companion_entry_by_name(TARGET LIBRARY FOLDER) makes FOLDER/libcompanion.so, a library with no
# code of its own that needs LIBRARY (a device library that exports everything): a process that
# already runs LIBRARY, when the VM loads "companion" as the activity's NativeApp does, gets no
# second copy of the app, and the VM finds LIBRARY's JNI_OnLoad through it.
function(companion_entry_by_name target library folder)
  add_library(${target} SHARED ${CMAKE_SOURCE_DIR}/src/player/entry_by_name.cpp)
  target_link_libraries(${target} PRIVATE ${library})
  target_link_options(${target} PRIVATE -Wl,--no-as-needed)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME companion LIBRARY_OUTPUT_DIRECTORY ${folder}
                                             BUILD_RPATH "$ORIGIN")
endfunction()
