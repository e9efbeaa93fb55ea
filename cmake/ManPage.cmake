# Turns a short manual source into a roff man page (cmake -P):
#
#     cmake -DSOURCE=x.txt -DOUTPUT=x.1 -DVERSION=1.0.0 -DDATE=2025-01-01 -P ManPage.cmake
#
# The source: a first line "name(section) -- summary"; "## HEADING" starts a
# section; a line ending in "::" is a term (options in bold, their values in
# italics) described by the lines after it; lines indented by four spaces are
# shown as typed; a blank line ends a paragraph. In running text *word* is
# bold and _word_ italic.
cmake_minimum_required(VERSION 3.25)

# roff's special characters: a backslash, a hyphen that must stay a minus sign
# (options are copied from man pages), a dot or quote at the start of a line.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(inline_marks text out)
  roff_escape("${text}" text)
  string(REGEX REPLACE "\\*([^*]+)\\*" "\\\\fB\\1\\\\fR" text "${text}")
  string(REGEX REPLACE "(^|[^A-Za-z0-9])_([^ ]*[^ _])_" "\\1\\\\fI\\2\\\\fR" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "-p, --port DEVICE": the options bold, their values italic.
function(term_marks text out)
  string(REPLACE " " ";" words "${text}")
  set(marked "")
  foreach(word IN LISTS words)
    roff_escape("${word}" escaped)
    if(word MATCHES "^-")
      string(REGEX REPLACE "^(.*[^,])(,?)$" "\\\\fB\\1\\\\fR\\2" escaped "${escaped}")
    else()
      string(REGEX REPLACE "^(.*[^,])(,?)$" "\\\\fI\\1\\\\fR\\2" escaped "${escaped}")
    endif()
    list(APPEND marked "${escaped}")
  endforeach()
  list(JOIN marked " " marked)
  set(${out} "${marked}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" source)
# One list element a line; the characters a CMake list would take apart are
# kept as stand-ins until the line is written.
string(REPLACE ";" "@SEMICOLON@" source "${source}")
string(REPLACE "[" "@OPEN@" source "${source}")
string(REPLACE "]" "@CLOSE@" source "${source}")
string(REPLACE "\n" ";" lines "${source}")

list(POP_FRONT lines title)
if(NOT title MATCHES "^([^(]+)\\(([0-9])\\) -- (.+)$")
  message(FATAL_ERROR "${SOURCE}: the first line must be 'name(section) -- summary'")
endif()
set(name "${CMAKE_MATCH_1}")
set(section "${CMAKE_MATCH_2}")
inline_marks("${CMAKE_MATCH_3}" summary)
string(TOUPPER "${name}" upper)
roff_escape("${name}" name_roff)
set(roff ".TH \"${upper}\" \"${section}\" \"${DATE}\" \"${name} ${VERSION}\" \"User Commands\"\n")
string(APPEND roff ".SH NAME\n${name_roff} \\- ${summary}\n")

set(in_literal FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^    (.*)$")
    if(NOT in_literal)
      string(APPEND roff ".PP\n.RS 4\n.nf\n")
      set(in_literal TRUE)
    endif()
    roff_escape("${CMAKE_MATCH_1}" literal)
    string(APPEND roff "${literal}\n")
    continue()
  endif()
  if(in_literal)
    string(APPEND roff ".fi\n.RE\n")
    set(in_literal FALSE)
  endif()
  if(line STREQUAL "")
    continue() # paragraphs are started by what follows
  elseif(line MATCHES "^## (.+)$")
    string(APPEND roff ".SH ${CMAKE_MATCH_1}\n")
    set(after_heading TRUE)
    continue()
  elseif(line MATCHES "^(.+)::$")
    term_marks("${CMAKE_MATCH_1}" term)
    string(APPEND roff ".TP\n${term}\n")
    set(in_term TRUE)
    continue()
  endif()
  inline_marks("${line}" text)
  if(in_term)
    set(in_term FALSE)
  elseif(NOT after_heading)
    string(APPEND roff ".PP\n")
  endif()
  set(after_heading FALSE)
  string(APPEND roff "${text}\n")
endforeach()
if(in_literal)
  string(APPEND roff ".fi\n.RE\n")
endif()

string(REPLACE "@SEMICOLON@" ";" roff "${roff}")
string(REPLACE "@OPEN@" "[" roff "${roff}")
string(REPLACE "@CLOSE@" "]" roff "${roff}")
file(WRITE "${OUTPUT}" "${roff}")
