# Copies the page, manifest, icon and service worker next to the build, stamping the service worker's
# cache name with a hash of the built files.
file(SHA256 ${SITE_DIR}/vitrak.wasm wasm_hash)
file(SHA256 ${SITE_DIR}/vitrak.data data_hash)
file(SHA256 ${SITE_DIR}/vitrak.js js_hash)
string(SHA256 build_id "${wasm_hash}${data_hash}${js_hash}")
string(SUBSTRING ${build_id} 0 12 VITRAK_BUILD_ID)
foreach(name index.html manifest.webmanifest icon.svg)
  configure_file(${SOURCE_DIR}/${name} ${SITE_DIR}/${name} COPYONLY)
endforeach()
configure_file(${SOURCE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
