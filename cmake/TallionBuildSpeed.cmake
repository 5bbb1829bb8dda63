# What keeps a build short: a compiler cache that a fresh clone in another folder hits,
# and a fast linker.

# ccache, when installed. Paths under the checkout are hashed relative to it and the
# working folder is left out of the hash, so a clone elsewhere reuses what this one
# compiled. The precompiled headers need the two pch sloppinesses (time macros are not
# used by the program) and a checksum file beside each (see PchChecksum.cmake).
find_program(TALLION_CCACHE ccache)
if(TALLION_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=true
      CCACHE_MAXSIZE=25G ${TALLION_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# mold links the large test programs several times faster than the default linker.
find_program(TALLION_MOLD mold)
if(TALLION_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
