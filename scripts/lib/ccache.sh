# Sourced by the build scripts: CCACHE_ARGS holds the CMake option that compiles through ccache
# when it is installed, so a second tree or a fresh clone of the same sources reuses the objects.
CCACHE_ARGS=()
if command -v ccache >/dev/null; then
  CCACHE_ARGS=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, and no folder in the hash: build trees and clones share hits.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
