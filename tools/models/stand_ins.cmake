# Stand-in model files for the tests, made at build time by make_stand_ins.py
# into the build folder (nothing binary is kept in the sources). A test
# program that uses them calls virelda_use_stand_in_models(<target>) and finds
# the folder in VIRELDA_STAND_IN_MODELS. The folder is not named `models`, so
# no lookup beside a program finds the stand-ins by chance.
set(VIRELDA_STAND_IN_MODELS ${CMAKE_BINARY_DIR}/stand-in-models)
set(stand_in_script ${CMAKE_CURRENT_LIST_DIR}/make_stand_ins.py)
set(stand_in_files modnet.onnx short_output.onnx int_output.onnx no_input.onnx empty.onnx garbage.onnx
  truncated.onnx yunet_one_face.onnx yunet_short.onnx yunet_squares.onnx arcface_matrix.onnx arcface_empty.onnx)
list(TRANSFORM stand_in_files PREPEND ${VIRELDA_STAND_IN_MODELS}/)
# Debian's python3-onnx lives with the system's interpreter, which need not be
# the first python3 on PATH.
add_custom_command(OUTPUT ${stand_in_files}
  COMMAND /usr/bin/python3 ${stand_in_script} ${VIRELDA_STAND_IN_MODELS}
  DEPENDS ${stand_in_script}
  COMMENT "Making the stand-in models")
add_custom_target(virelda_stand_in_models DEPENDS ${stand_in_files})

function(virelda_use_stand_in_models target)
  add_dependencies(${target} virelda_stand_in_models)
  target_compile_definitions(${target} PRIVATE VIRELDA_STAND_IN_MODELS="${VIRELDA_STAND_IN_MODELS}")
endfunction()
