# Installs the built program into a fresh prefix and checks what a desktop reads from there:
# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(entry "${PREFIX}/share/applications/zeziv-vok.desktop")
set(types "${PREFIX}/share/mime/packages/zeziv-vok.xml")
set(expected bin/zeziv-vok share/applications/zeziv-vok.desktop share/mime/packages/zeziv-vok.xml
    share/man/man1/zeziv-vok.1.gz share/doc/zeziv-vok/copyright share/doc/zeziv-vok/changelog.gz
    share/bash-completion/completions/zeziv-vok share/zsh/site-functions/_zeziv-vok
    share/icons/hicolor/scalable/apps/zeziv-vok.svg share/zeziv-vok/document.schema.json)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zeziv-vok.png)
endforeach()
foreach(path ${expected})
  if(NOT EXISTS "${PREFIX}/${path}")
    message(SEND_ERROR "not installed: ${path}")
  endif()
endforeach()

# A package's /usr install puts the zsh completion where zsh on Debian searches under /usr.
file(REMOVE_RECURSE "${PREFIX}-package")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env DESTDIR=${PREFIX}-package
                        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${PREFIX}-package/usr/share/zsh/vendor-completions/_zeziv-vok")
  message(SEND_ERROR "a /usr install put no share/zsh/vendor-completions/_zeziv-vok (${status})")
endif()
if(EXISTS "${PREFIX}/share/zsh/vendor-completions")
  message(SEND_ERROR "an install outside /usr used share/zsh/vendor-completions, which zsh does not search there")
endif()

# The installed program finds its desktop library and starts the toolkit (it ends at the first
# paint when asked to), away from the build tree.
file(GLOB_RECURSE desktop_library "${PREFIX}/lib*/libzeziv-vok-desktop.so")
if(NOT desktop_library)
  message(SEND_ERROR "not installed: the desktop library libzeziv-vok-desktop.so")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ZEZIV_VOK_EXIT_AFTER_SHOW=1
                        "${PREFIX}/bin/zeziv-vok"
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(SEND_ERROR "the installed program did not start the toolkit (${status}): ${errors}")
endif()

# The installed program names the schema installed beside it. Any file long enough reads as an
# executable; the program itself is one.
execute_process(COMMAND "${PREFIX}/bin/zeziv-vok" dump "${PREFIX}/bin/zeziv-vok"
                RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE errors)
string(REGEX MATCH "\"\\$schema\": \"[^\"]*\"" schema_line "${dump}")
if(NOT status EQUAL 0 OR NOT schema_line STREQUAL "\"$schema\": \"file://${PREFIX}/share/zeziv-vok/document.schema.json\"")
  message(SEND_ERROR "the installed program names another schema (${status}): ${schema_line} ${errors}")
endif()

# The entry starts the installed program with the files it is given, and names only types we declare.
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=zeziv-vok %F")
  message(SEND_ERROR "unexpected ${exec}")
endif()
file(STRINGS "${entry}" mime REGEX "^MimeType=")
string(REGEX MATCHALL "[^=;\\\\]+/[^;\\\\]+" mime "${mime}")
if(NOT mime)
  message(SEND_ERROR "no MimeType in the entry")
endif()
file(READ "${types}" declared)
foreach(type ${mime})
  if(NOT declared MATCHES "type=\"${type}\"")
    message(SEND_ERROR "MimeType ${type} is not declared in zeziv-vok.xml")
  endif()
endforeach()
foreach(pattern "*.chr" "*.lev" "*.lft" "*.lwp" "*.wpk")
  if(NOT declared MATCHES "pattern=\"\\${pattern}\"")
    message(SEND_ERROR "no type for ${pattern}")
  endif()
endforeach()

find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR out MATCHES "error")
    message(SEND_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(WARNING "desktop-file-validate not found (Debian package desktop-file-utils): entry not validated")
endif()
find_program(update_mime update-mime-database)
if(update_mime)
  execute_process(COMMAND "${update_mime}" "${PREFIX}/share/mime" RESULT_VARIABLE status ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "update-mime-database did not take zeziv-vok.xml: ${out}")
  endif()
  foreach(type ${mime})
    if(NOT EXISTS "${PREFIX}/share/mime/${type}.xml")
      message(SEND_ERROR "update-mime-database made no ${type}: ${out}")
    endif()
  endforeach()
  # A glob another type also claims (*.lwp is Lotus Word Pro's) goes to the type of higher weight, and
  # at equal weight to whichever is read first; ours must outweigh the default and the system's.
  file(STRINGS "${PREFIX}/share/mime/globs2" ours REGEX ":application/x-zeziv-")
  set(system_globs)
  if(EXISTS /usr/share/mime/globs2)
    file(STRINGS /usr/share/mime/globs2 system_globs REGEX "^[0-9]+:")
  endif()
  foreach(line ${ours})
    string(REGEX MATCH "^([0-9]+):([^:]+):(.*)$" _ "${line}")
    set(weight ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    set(pattern ${CMAKE_MATCH_3})
    set(strongest 50)
    foreach(other ${system_globs})
      if(other MATCHES "^([0-9]+):([^:]+):([^:]+)")
        if(CMAKE_MATCH_3 STREQUAL pattern AND NOT CMAKE_MATCH_2 STREQUAL type
           AND CMAKE_MATCH_1 GREATER strongest)
          set(strongest ${CMAKE_MATCH_1})
        endif()
      endif()
    endforeach()
    if(NOT weight GREATER strongest)
      message(SEND_ERROR "${pattern} has weight ${weight} for ${type}, not above ${strongest}: another type may take it")
    endif()
  endforeach()
  list(LENGTH ours declared_globs)
  if(declared_globs LESS 5)
    message(SEND_ERROR "globs2 holds only ${declared_globs} of our globs: ${ours}")
  endif()
endif()
