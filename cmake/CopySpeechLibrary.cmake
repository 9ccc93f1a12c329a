# Copies the speech library and its inference runtime into the program's folder when ./dev setup
# has installed them; without them the program runs with speech recognition unavailable.
foreach(name libsherpa-onnx-c-api.so libonnxruntime.so)
  if(EXISTS ${FROM}/${name})
    file(COPY ${FROM}/${name} DESTINATION ${TO})
  else()
    message(STATUS "speech library: ${FROM}/${name} not installed (./dev setup)")
  endif()
endforeach()
