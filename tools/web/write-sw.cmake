# Writes sw.js into DIR with the version of the build: a hash of the files it caches.
# cmake -DDIR=... -DTEMPLATE=... -P write-sw.cmake
set(parts "")
foreach(f index.html zorvine-page.js zorvine-fetch.js zorvine.js zorvine.wasm zorvine.data
          zorvine-home.data zorvine-more.data manifest.webmanifest)
  if(EXISTS ${DIR}/${f})
    file(MD5 ${DIR}/${f} h)
    string(APPEND parts ${h})
  endif()
endforeach()
string(MD5 ZORVINE_WEB_VERSION "${parts}")
string(SUBSTRING ${ZORVINE_WEB_VERSION} 0 12 ZORVINE_WEB_VERSION)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
file(TOUCH ${DIR}/sw.js)
