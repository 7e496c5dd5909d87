# The measured parameters' names, read from their table, for the manual page and the bash
# completion: LCR_PARAMETER_LIST ("Z, Y, deg, ... Delt") and LCR_PARAMETER_WORDS ("Z Y deg ...").
# A change of the table configures again.
set(lcr_parameter_table ${PROJECT_SOURCE_DIR}/src/core/types/ParameterInfo.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lcr_parameter_table})
file(STRINGS ${lcr_parameter_table} lcr_parameter_rows REGEX "^ *{P::[A-Za-z]+, \"")
set(lcr_parameter_names "")
foreach(row IN LISTS lcr_parameter_rows)
  if(NOT row MATCHES "^ *{P::Off,")
    string(REGEX REPLACE "^ *{P::[A-Za-z]+, \"([^\"]+)\".*" "\\1" name "${row}")
    list(APPEND lcr_parameter_names ${name})
  endif()
endforeach()
list(LENGTH lcr_parameter_names lcr_parameter_count)
if(lcr_parameter_count LESS 2)
  message(FATAL_ERROR "no parameter rows found in ${lcr_parameter_table}")
endif()
list(JOIN lcr_parameter_names ", " LCR_PARAMETER_LIST)
list(JOIN lcr_parameter_names " " LCR_PARAMETER_WORDS)
