# The platform layers depend one way: ui may use data and system, data uses system only,
# system uses neither. Run with -DSOURCE_DIR=<src>; fails, naming each include that goes
# the wrong way. The Qt modules each layer links enforce the same for Qt's own headers
# (system and data see Qt Core only), this for the project's.
set(forbidden_system "platform/(data|ui)/")
set(forbidden_data "platform/ui/")
set(wrong "")
foreach(layer system data)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/platform/${layer}/*.h" "${SOURCE_DIR}/platform/${layer}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include \"${forbidden_${layer}}")
    foreach(line ${includes})
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
      string(APPEND wrong "\n  ${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "A platform layer includes a layer above it:${wrong}")
endif()
