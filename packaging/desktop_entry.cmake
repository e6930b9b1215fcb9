# Installs the desktop entry with the installed launcher's full path as its
# Exec, so that the menu starts the game whatever PATH the desktop session
# has (systemd's and root's lack games/). Run at install time, from the
# install rules, where CMAKE_INSTALL_PREFIX is the prefix installed to
# (`cmake --install --prefix` may name another than the build's), with:
#   DESKTOP_SOURCE   the desktop entry, its Exec naming the launcher alone
#   DESKTOP_BUILT    where to write the entry to install
#   LAUNCHER_BINDIR  the launcher's folder, under the prefix or absolute
#   APPLICATIONS_DIR the entry's folder, under the prefix or absolute
foreach(dir LAUNCHER_BINDIR APPLICATIONS_DIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}_FULL "${${dir}}")
  else()
    set(${dir}_FULL "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
  cmake_path(NORMAL_PATH ${dir}_FULL)
endforeach()
set(launcher "${LAUNCHER_BINDIR_FULL}/fizzmoor")
string(REPLACE "//" "/" launcher "${launcher}")
if(launcher MATCHES "[\n\r\t]")
  message(FATAL_ERROR "The launcher's path cannot go in a desktop entry: ${launcher}")
endif()

# Exec's own quoting, as freedesktop.org's desktop entries have it: a path with a space
# or any reserved character goes in double quotes, with \ " ` and $
# escaped by a backslash; then, as in every string value, each backslash is
# written twice; and a literal % is written %%.
set(exec "${launcher}")
string(REGEX MATCH "[] \"'\\><~|&;$*?#()`[]" reserved "${exec}")
if(reserved)
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" exec "${exec}")
  endforeach()
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${DESKTOP_SOURCE}" entry)
# (Not a regular expression's replacement, which would read the backslashes.)
string(REGEX MATCH "\nExec=[^\n]*" exec_line "${entry}")
string(REPLACE "${exec_line}" "\nExec=${exec}" entry "${entry}")
file(WRITE "${DESKTOP_BUILT}" "${entry}")
file(INSTALL DESTINATION "${APPLICATIONS_DIR_FULL}" TYPE FILE FILES "${DESKTOP_BUILT}")
