# Debian's nlohmann-json headers for the web build. Its own package file would put all of /usr/include on
# the include path, where the host's C library would shadow Emscripten's; this exposes only nlohmann/.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(VITRAK_WEB_DEPS_INCLUDE ${CMAKE_BINARY_DIR}/web-deps/include)
  file(MAKE_DIRECTORY ${VITRAK_WEB_DEPS_INCLUDE})
  if(NOT EXISTS ${VITRAK_WEB_DEPS_INCLUDE}/nlohmann)
    if(NOT EXISTS /usr/include/nlohmann/json.hpp)
      message(FATAL_ERROR "nlohmann/json.hpp not found in /usr/include: install the Debian package nlohmann-json3-dev")
    endif()
    file(CREATE_LINK /usr/include/nlohmann ${VITRAK_WEB_DEPS_INCLUDE}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${VITRAK_WEB_DEPS_INCLUDE}
    INTERFACE_INCLUDE_DIRECTORIES ${VITRAK_WEB_DEPS_INCLUDE})
endif()
set(nlohmann_json_FOUND TRUE)
