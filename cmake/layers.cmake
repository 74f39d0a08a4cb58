# The layers of the source tree, and which layers each one may use.
#
# Every library belongs to one layer and shows its users that layer's headers only, spelled
# "<layer>/<file>.h". There is no include root over all of src/: a layer's include root is a folder
# of the build tree that holds a single link, to the layer's source folder. So a library reaches
# another layer's headers only by linking one of its libraries, and the table below says which of
# those links are allowed; configuring fails on any other. The engine cannot include the logic, and
# the logic cannot include the desktop host.
set(companion_logic_layers ads app engagement guide)

set(companion_layer_uses_engine "")
set(companion_layer_uses_platform engine)
set(companion_layer_uses_render engine platform)
set(companion_layer_uses_host engine platform render)
# The Java bridge implements a platform interface; its desktop side starts a JVM for a host device.
set(companion_layer_uses_jni engine platform host)
set(companion_layer_uses_config engine)
foreach(logic IN LISTS companion_logic_layers)
  set(companion_layer_uses_${logic} engine platform config ${companion_logic_layers})
endforeach()
set(companion_layer_uses_preview engine platform host render)
set(companion_layer_uses_cli engine platform host jni config ${companion_logic_layers} preview
                             render)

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
