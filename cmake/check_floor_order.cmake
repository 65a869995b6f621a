# The floor order of murex's core: every room is built only on the rooms
# below it. Run as `cmake -DSOURCE_DIR=<src> -P check_floor_order.cmake`; it
# fails when a source file of a core room includes a header of a room above
# its own, or of a room outside the core (the companions are built on the
# core, never the other way round). The companion rooms themselves are not
# checked here.

# Bottom first. Written once: ARCHITECTURE.md draws the same order.
set(FLOORS base text graph canonical eval pair search run)

# Upward includes that are known and still to be turned around, each as
# "<including file> -> <included header>": none are left. A new upward include
# fails the check; so would an entry here that no longer exists.
set(KNOWN_EXCEPTIONS)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_floor_order: SOURCE_DIR is not set")
endif()

set(violations "")
set(seen_exceptions "")
set(floor 0)
foreach(room IN LISTS FLOORS)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp
       ${SOURCE_DIR}/${room}/*.inl)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" target "${header}")
      list(FIND FLOORS ${target} target_floor)
      if(target_floor EQUAL -1 OR target_floor GREATER floor)
        set(arrow "${file} -> ${header}")
        list(FIND KNOWN_EXCEPTIONS "${arrow}" known)
        if(known EQUAL -1)
          if(target_floor EQUAL -1)
            list(APPEND violations "${arrow} (a room outside the core)")
          else()
            list(APPEND violations "${arrow} (${target} is above ${room})")
          endif()
        else()
          list(APPEND seen_exceptions "${arrow}")
        endif()
      endif()
    endforeach()
  endforeach()
  math(EXPR floor "${floor} + 1")
endforeach()

foreach(known IN LISTS KNOWN_EXCEPTIONS)
  list(FIND seen_exceptions "${known}" found)
  if(found EQUAL -1)
    list(APPEND violations "${known} is listed as a known exception but no longer exists: remove it")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the floor order (${FLOORS}, bottom first):\n  ${text}")
endif()
list(LENGTH seen_exceptions count)
message(STATUS "Floor order kept (${FLOORS}); ${count} known upward includes remain")
