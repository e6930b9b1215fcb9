# Writes the Debian package's copyright file: the machine-readable file list
# of .reuse/dep5, then one stand-alone License paragraph per licence, holding
# its full text from LICENSES/ (each line indented, empty lines as " .").
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P copyright.cmake
file(READ ${SOURCE_DIR}/.reuse/dep5 text)
string(REGEX MATCHALL "\nLicense: [^\n]+" used "${text}")
list(TRANSFORM used REPLACE "\nLicense: " "")
list(REMOVE_DUPLICATES used)
list(SORT used)
foreach(licence IN LISTS used)
  file(READ ${SOURCE_DIR}/LICENSES/${licence}.txt body)
  string(REGEX REPLACE "[ \t\r]+\n" "\n" body "${body}")
  string(STRIP "${body}" body)
  string(REPLACE "\n" "\n " body " ${body}")
  # Twice, for runs of empty lines: each match takes the newline it ends on.
  string(REPLACE "\n \n" "\n .\n" body "${body}")
  string(REPLACE "\n \n" "\n .\n" body "${body}")
  string(APPEND text "\nLicense: ${licence}\n${body}\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
