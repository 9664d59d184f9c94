# shellcheck shell=bash
# Sourced by the scripts that run the game or its tests: with_display SIZE COMMAND... runs the
# command under a virtual X server of that size (e.g. 1024x768) when no display is set.
# -noreset: by default Xvfb resets whenever its last client leaves, and a client connecting in
# that moment is refused ("unable to open display"). Tests start games one after another, so
# one of them would now and then find no display.
with_display() {
  local size=$1
  shift
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 ${size}x24 -noreset" "$@"
  else
    "$@"
  fi
}
