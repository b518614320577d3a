# ONNX Runtime as scripts/setup unpacks it into third_party/onnxruntime: the
# prebuilt CPU library and its C headers, as the imported target
# onnxruntime::onnxruntime. Programs linking it carry its folder in their
# RUNPATH, and the library's own RUNPATH is $ORIGIN.
set(VIRELDA_ONNXRUNTIME_DIR ${PROJECT_SOURCE_DIR}/third_party/onnxruntime)
set(onnxruntime_library ${VIRELDA_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1)
if(NOT EXISTS ${onnxruntime_library} OR NOT EXISTS ${VIRELDA_ONNXRUNTIME_DIR}/include/onnxruntime_c_api.h)
  message(FATAL_ERROR "ONNX Runtime is missing from ${VIRELDA_ONNXRUNTIME_DIR}: run scripts/setup")
endif()
add_library(onnxruntime::onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime::onnxruntime PROPERTIES
  IMPORTED_LOCATION ${onnxruntime_library}
  IMPORTED_SONAME libonnxruntime.so.1
  # A system folder: the runtime's headers are not held to our warnings.
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${VIRELDA_ONNXRUNTIME_DIR}/include
  INTERFACE_INCLUDE_DIRECTORIES ${VIRELDA_ONNXRUNTIME_DIR}/include)
