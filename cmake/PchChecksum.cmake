# Writes GCH.sum: a checksum of what a precompiled header was made from (its headers as the
# preprocessor expands them with the same options, without line markers). ccache hashes this
# file instead of the precompiled header itself, whose bytes differ from one build folder to
# the next, so a clone in another folder hits the cache.
# Usage: cmake -DGCH=<file.gch> -DARGUMENTS=<file: the preprocessor's command, one word a
#        line> -P PchChecksum.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${ARGUMENTS}" command)
list(REMOVE_ITEM command "")
execute_process(COMMAND ${command} OUTPUT_VARIABLE expanded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "preprocessing the precompiled header failed")
endif()
string(SHA256 sum "${expanded}")
file(WRITE "${GCH}.sum.tmp" "${sum}\n")
file(RENAME "${GCH}.sum.tmp" "${GCH}.sum")
