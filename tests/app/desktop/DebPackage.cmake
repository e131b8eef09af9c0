# Builds the .deb with CPack, unpacks it with dpkg-deb into a scratch root and runs that
# copy from a folder outside the source tree: it must find its own data and pass
# --check, and name the shared libraries it needs as dependencies.
#   cmake -DCPACK=... -DBUILD_DIR=... -DSCRATCH=... -P DebPackage.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/out ${SCRATCH}/root ${SCRATCH}/elsewhere)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${SCRATCH}/elsewhere)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
endfunction()

# gzip keeps the test quick; the released package keeps CPack's own compression.
run("cpack" ${CPACK} -G DEB -B ${SCRATCH}/out --config ${BUILD_DIR}/CPackConfig.cmake
    -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
file(GLOB debs ${SCRATCH}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${SCRATCH}/out, found: ${debs}")
endif()
run("dpkg-deb -x" dpkg-deb -x ${debs} ${SCRATCH}/root)

set(root ${SCRATCH}/root/usr)
foreach(f bin/geoquiz share/geoquiz/assets/screen/GameScreen.json
          share/geoquiz/assets/fonts share/geoquiz/editions/europe/eu_GameData.csv
          share/applications/org.geoquiz.GeoQuiz.desktop
          share/applications/org.geoquiz.GeoQuiz.Canada.desktop
          share/applications/org.geoquiz.GeoQuiz.USA.desktop
          share/metainfo/org.geoquiz.GeoQuiz.metainfo.xml
          share/icons/hicolor/16x16/apps/org.geoquiz.GeoQuiz.png
          share/icons/hicolor/512x512/apps/org.geoquiz.GeoQuiz.png
          share/icons/hicolor/scalable/apps/org.geoquiz.GeoQuiz.svg)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "the package lacks /usr/${f}")
  endif()
endforeach()
# One application identifier throughout: the installed product identity names the desktop
# entries, the metainfo and the icons, and they name it back.
file(READ ${root}/share/geoquiz/assets/product.json product)
string(JSON app_id GET "${product}" applicationIdentifier)
foreach(entry ${app_id}.desktop ${app_id}.Canada.desktop ${app_id}.USA.desktop)
  file(STRINGS ${root}/share/applications/${entry} icon REGEX "^Icon=")
  if(NOT icon STREQUAL "Icon=${app_id}")
    message(FATAL_ERROR "${entry} has '${icon}', not the product's Icon=${app_id}")
  endif()
endforeach()
file(READ ${root}/share/metainfo/${app_id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<id>${app_id}</id>")
  message(FATAL_ERROR "the metainfo's <id> is not the product's ${app_id}")
endif()
foreach(icon 16x16/apps/${app_id}.png 512x512/apps/${app_id}.png scalable/apps/${app_id}.svg)
  if(NOT EXISTS ${root}/share/icons/hicolor/${icon})
    message(FATAL_ERROR "the package lacks the icon ${icon} named after ${app_id}")
  endif()
endforeach()
file(GLOB_RECURSE generators ${root}/share/geoquiz/*.py)
if(generators)
  message(FATAL_ERROR "the package carries build scripts: ${generators}")
endif()

run("dpkg-deb -f" dpkg-deb -f ${debs} Package Version Depends)
if(NOT OUT MATCHES "Package: geoquiz" OR NOT OUT MATCHES "Depends:[^\n]*libsdl2-2.0-0"
   OR NOT OUT MATCHES "Depends:[^\n]*libegl1" OR NOT OUT MATCHES "Depends:[^\n]*libc6")
  message(FATAL_ERROR "unexpected package fields:\n${OUT}")
endif()

# The unpacked copy, run from elsewhere with GEOQUIZ_DATA pointing nowhere: it can only
# pass by finding share/geoquiz beside its own executable.
run("geoquiz --check" ${CMAKE_COMMAND} -E env GEOQUIZ_DATA=${SCRATCH}/nowhere
    ASAN_OPTIONS=detect_leaks=0 ${root}/bin/geoquiz --check)
if(NOT OUT MATCHES "^edition ok: ")
  message(FATAL_ERROR "geoquiz --check said:\n${OUT}")
endif()
# The other editions' menu entries name them ("--edition canada"): found in the
# installed data, from a folder (elsewhere) that holds no such edition.
foreach(shipped "canada:13" "usa:50")
  string(REPLACE ":" ";" parts "${shipped}")
  list(GET parts 0 name)
  list(GET parts 1 count)
  run("geoquiz --check --edition ${name}" ${CMAKE_COMMAND} -E env GEOQUIZ_DATA=${SCRATCH}/nowhere
      ASAN_OPTIONS=detect_leaks=0
      ${root}/bin/geoquiz --check --edition ${name})
  if(NOT OUT MATCHES "^edition ok: ${count} regions")
    message(FATAL_ERROR "geoquiz --check --edition ${name} said:\n${OUT}")
  endif()
endforeach()
run("geoquiz --version" ${root}/bin/geoquiz --version)
if(NOT OUT MATCHES "^geoquiz [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "geoquiz --version said: ${OUT}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
