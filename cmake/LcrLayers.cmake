# lcr_include_root(TARGET PATH): TARGET, and whatever links it, sees src/PATH as "PATH/...".
# Each target gets an include root of its own that holds only its own folder (a link to it), so
# a source sees the headers of its own folder and of the libraries it links, and no others: an
# include of a folder that its README does not name under "Depends on" fails to compile.
function(lcr_include_root target path)
  string(REPLACE "/" "-" rootName "${path}")
  set(root "${CMAKE_BINARY_DIR}/include/${rootName}")
  get_filename_component(parent "${root}/${path}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${path}" "${root}/${path}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
