# Which folder may include which, checked at every build. Run with -DSOURCE_DIR=<src>;
# fails, naming each include that goes the wrong way.
#
# The platform layers depend one way: ui may use data and system, data uses system only,
# system uses neither, and no platform layer uses the tool's folders. The Qt modules each
# layer links enforce the same for Qt's own headers (system and data see Qt Core only),
# this for the project's.
#
# The tool's folders: startup/ uses the platform only; posting/ and errors/ use the
# platform and, of startup/, only the window and the installation files, and never each
# other.
set(tool "startup|posting|errors")
set(startup_allowed "startup/(Tfquelmira|InstallationFiles)\\.h\"")

set(forbidden_platform/system "(platform/(data|ui)|${tool})/")
set(forbidden_platform/data "(platform/ui|${tool})/")
set(forbidden_platform/ui "(${tool})/")
set(forbidden_startup "(posting|errors)/")
set(forbidden_posting "(errors/|startup/)")
set(forbidden_errors "(posting/|startup/)")

set(wrong "")
foreach(folder platform/system platform/data platform/ui startup posting errors)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include \"${forbidden_${folder}}")
    foreach(line ${includes})
      if(NOT folder MATCHES "^platform/" AND line MATCHES "${startup_allowed}")
        continue()
      endif()
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
      string(APPEND wrong "\n  ${name}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "A folder includes one it may not use:${wrong}")
endif()
