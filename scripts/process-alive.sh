# Sourced by the start scripts: alive PID succeeds while the process runs. A process that has ended
# but is not yet reaped (a zombie) counts as gone: it holds no files and no port.
alive() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}
