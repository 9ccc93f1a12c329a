# The ThreadSanitizer tree's own settings (VIZA_TSAN).

# Every executable of the tree takes the clone that lets Qt start child processes under the
# sanitizer (tools/tsan/SharedMemoryClone.cpp) and the order of Qt's event queue told to the
# sanitizer (tools/tsan/QtEventOrder.cpp). Call once every folder has been added.
function(viza_tsan_link_executables)
  add_library(viza_tsan_clone OBJECT ${VIZA_SOURCE_ROOT}/tools/tsan/SharedMemoryClone.cpp
              ${VIZA_SOURCE_ROOT}/tools/tsan/QtEventOrder.cpp)
  target_link_libraries(viza_tsan_clone PRIVATE ${CMAKE_DL_LIBS})
  viza_build_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported)
      set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES viza_tsan_clone)
    endif()
  endforeach()
endfunction()
