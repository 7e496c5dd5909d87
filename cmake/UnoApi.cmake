# lcr_uno_api: an interface target that gives the LibreOffice UNO C++ API to whatever links it.
# libreoffice-dev ships only the base headers; the API headers (com/sun/star/...) are generated
# from the office's type libraries with cppumaker, once per build tree (a stamp file marks it).
if(TARGET lcr_uno_api)
  return()
endif()

set(LCR_OFFICE_PROGRAM "/usr/lib/libreoffice/program" CACHE PATH "LibreOffice program folder")
set(LCR_OFFICE_SDK "/usr/lib/libreoffice/sdk" CACHE PATH "LibreOffice SDK folder")
set(LCR_UNO_INCLUDE "/usr/include/libreoffice" CACHE PATH "UNO base headers")

find_program(LCR_CPPUMAKER cppumaker HINTS ${LCR_OFFICE_SDK}/bin REQUIRED)
set(_uno_out ${CMAKE_BINARY_DIR}/uno-api)
set(_uno_stamp ${_uno_out}/cppumaker.stamp)
set(_uno_types ${LCR_OFFICE_PROGRAM}/types.rdb ${LCR_OFFICE_PROGRAM}/types/offapi.rdb)

add_custom_command(
  OUTPUT ${_uno_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_uno_out}
  COMMAND ${LCR_CPPUMAKER} -Gc -O${_uno_out} ${_uno_types}
  COMMAND ${CMAKE_COMMAND} -E touch ${_uno_stamp}
  DEPENDS ${_uno_types}
  COMMENT "Generating the UNO API headers with cppumaker"
  VERBATIM)
add_custom_target(lcr_uno_headers DEPENDS ${_uno_stamp})

add_library(lcr_uno_api INTERFACE)
add_dependencies(lcr_uno_api lcr_uno_headers)
# The generated and the SDK headers are the office's, not ours: no warnings from them.
target_include_directories(lcr_uno_api SYSTEM INTERFACE ${LCR_UNO_INCLUDE} ${_uno_out})
target_compile_definitions(lcr_uno_api INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_directories(lcr_uno_api INTERFACE ${LCR_OFFICE_SDK}/lib)
target_link_libraries(lcr_uno_api INTERFACE uno_cppuhelpergcc3 uno_cppu uno_salhelpergcc3 uno_sal)
# The run path names the office's program folder: the URE libraries themselves are linked into
# the multiarch folder too, but what they load in turn (libreglo.so, libunoidllo.so, ...) lives
# only there. The package carries a lintian override saying so.
target_link_options(lcr_uno_api INTERFACE "LINKER:-rpath,${LCR_OFFICE_PROGRAM}")
# Under the undefined-behaviour sanitizer the vptr check is left out of code that sees UNO: the
# objects the UNO bridge makes (the proxies behind every Reference) have virtual tables built at
# run time without the C++ type information the check compares against, so each call through a
# Reference, and its destructor, would be reported as a call on an object of the wrong type.
if(LCR_SANITIZE STREQUAL "address")
  target_compile_options(lcr_uno_api INTERFACE -fno-sanitize=vptr)
endif()
