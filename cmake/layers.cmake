# The layers of the source tree, and which layers each one may use.
#
# Every library belongs to one layer and shows its users that layer's headers only, spelled
# "<layer>/<file>.h". There is no include root over all of src/: a layer's include root is a folder
# of the build tree that holds a single link, to the layer's source folder. So a library reaches
# another layer's headers only by linking one of its libraries, and the order below says which of
# those links are allowed; configuring fails on any other (tests/layers shows both).

# The layers, from the bottom up. A layer may use the layers below it and none above, except that
# the layers outside the app's logic (the Java bridge, the hosts and what runs them) never use the
# logic's layers, the deployment's values included: they work for any app on the runtime.
set(companion_layers
  engine        # the runtime: objects, components, the frame loop, routines, scenes from data
  platform      # the interfaces through which the logic reaches the host and the SDKs
  config        # the deployment's values (generated from config/app.toml)
  ads           # the ad manager and its flows
  app           # the app shell: loading, consent, connectivity, navigation, safe area
  engagement    # rate-us and share
  guide         # the guide pager, the final screen, the mod installer
  jni           # the Java bridge, as the phone links it
  render        # the renderer: draw lists on OpenGL ES through EGL, fonts and pictures
  screen        # the app's screen on any device: layout, drawing order, hit test, its draw list
  phone         # the phone's entry: the activity's native methods and the app's process on them
  host          # the desktop's devices and the simulated phone
  desktop_java  # the desktop's JVM and the Java stand-ins' side of a device
  preview       # the preview window and the screenshots
  world         # the simulated phone's world: the app in it, scripts, runner, trace, content check
  monkey        # random events played on a world
  player        # the Java player: the simulated world as the phone entry's host, from a JVM
  cli           # the commands
)
# The phone's entry composes the app: a layer free of the logic may not use it either.
set(companion_logic_layers config ads app engagement guide phone)
set(companion_layers_free_of_logic jni render screen host desktop_java preview)

# companion_layer_uses_LAYER: the layers LAYER may use, derived from the order above.
set(below "")
foreach(layer IN LISTS companion_layers)
  set(companion_layer_uses_${layer} "${below}")
  if(layer IN_LIST companion_layers_free_of_logic)
    list(REMOVE_ITEM companion_layer_uses_${layer} ${companion_logic_layers})
  endif()
  list(APPEND below ${layer})
endforeach()
unset(below)

# companion_layer(TARGET LAYER [INCLUDE_ROOT DIR]) puts TARGET in LAYER and gives it and its users
# the layer's include root: by default one that shows src/LAYER as "LAYER/...".
function(companion_layer target layer)
  cmake_parse_arguments(L "" "INCLUDE_ROOT" "" ${ARGN})
  companion_layer_member(${target} ${layer})
  if(NOT L_INCLUDE_ROOT)
    set(L_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${L_INCLUDE_ROOT})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${L_INCLUDE_ROOT}/${layer} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${L_INCLUDE_ROOT})
  else()
    target_include_directories(${target} PUBLIC ${L_INCLUDE_ROOT})
  endif()
endfunction()

# companion_layer_member(TARGET LAYER) puts TARGET in LAYER, whose links are then checked, without
# an include root of its own: it sees the headers of what it links.
function(companion_layer_member target layer)
  if(NOT DEFINED companion_layer_uses_${layer})
    message(FATAL_ERROR "${target}: no layer named ${layer} in cmake/layers.cmake")
  endif()
  set_property(TARGET ${target} PROPERTY COMPANION_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY COMPANION_LAYERED_TARGETS ${target})
endfunction()

# Fails the configuration for every link from a layer to one it may not use.
function(companion_check_layers)
  get_property(targets GLOBAL PROPERTY COMPANION_LAYERED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(layer ${target} COMPANION_LAYER)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(used IN LISTS links interface_links)
      if(NOT TARGET ${used})
        continue()
      endif()
      get_target_property(used_layer ${used} COMPANION_LAYER)
      if(used_layer AND NOT used_layer STREQUAL layer
         AND NOT used_layer IN_LIST companion_layer_uses_${layer})
        message(SEND_ERROR "${target} (layer ${layer}) links ${used} (layer ${used_layer}), "
                           "which ${layer} may not use: see cmake/layers.cmake")
      endif()
    endforeach()
  endforeach()
endfunction()
