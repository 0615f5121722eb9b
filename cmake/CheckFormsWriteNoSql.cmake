cmake_minimum_required(VERSION 3.25)
# The test "forms_write_no_sql": no source of a forms library holds a statement that writes (a
# string that opens with INSERT, UPDATE, DELETE or a change of the schema). What a form writes, it
# writes through a function of the engine.
# Reads what salon_check_layers wrote at configure time: -DLAYERS=<build>/salon_layers.cmake
include(${LAYERS})
set(faults 0)
foreach(file ${SALON_FORM_SOURCES})
  file(STRINGS ${file} writes
    REGEX "\"[ ]*(INSERT INTO|DELETE FROM|UPDATE|CREATE|DROP|ALTER|TRUNCATE|REPLACE INTO|MERGE INTO) ")
  foreach(line ${writes})
    string(STRIP "${line}" line)
    message(SEND_ERROR "${file}: a form writes SQL of its own: ${line}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} write statement(s) in form sources")
endif()
