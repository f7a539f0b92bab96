#!/usr/bin/env bash
# The package's `uninstall` helper (packaging/uninstall), with the package
# database and pkexec replaced by stand-ins: it asks the package manager
# through pkexec, and when that cannot be done it says the exact command.
set -euo pipefail
helper="$(cd "$(dirname "$0")/../.." && pwd)/packaging/uninstall"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# run CASE INSTALLED PKEXEC_EXIT(none: no pkexec) EXPECTED_EXIT EXPECTED_PKEXEC_ARGS EXPECTED_STDERR
run() {
  local name="$1" installed="$2" pkexec_exit="$3" want_exit="$4" want_args="$5" want_err="$6"
  local bin="$work/$name/bin"
  mkdir -p "$bin"
  ln -s "$(command -v grep)" "$bin/grep"
  printf '#!/bin/sh\n[ "%s" = yes ] && printf "install ok installed" && exit 0\nexit 1\n' "$installed" >"$bin/dpkg-query"
  if [ "$pkexec_exit" != none ]; then
    printf '#!/bin/sh\necho "$*" > "%s"\nexit %s\n' "$work/$name/pkexec-args" "$pkexec_exit" >"$bin/pkexec"
  fi
  chmod +x "$bin"/*
  local got_exit=0
  PATH="$bin" /bin/sh "$helper" 2>"$work/$name/stderr" || got_exit=$?
  local got_args="" got_err
  [ -f "$work/$name/pkexec-args" ] && got_args="$(cat "$work/$name/pkexec-args")"
  got_err="$(cat "$work/$name/stderr")"
  if [ "$got_exit" != "$want_exit" ] || [ "$got_args" != "$want_args" ] || [[ "$got_err" != *"$want_err"* ]]; then
    echo "FAIL $name: exit $got_exit (want $want_exit), pkexec '$got_args' (want '$want_args'), stderr '$got_err'"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

command_text="To remove it, open a terminal and run: sudo apt remove quillbrook"
run removed-through-pkexec yes 0 0 "/usr/bin/apt-get remove --yes quillbrook" ""
run prompt-dismissed yes 126 1 "/usr/bin/apt-get remove --yes quillbrook" "$command_text"
run no-pkexec yes none 1 "" "$command_text"
run not-a-package-install no 0 1 "" "not installed as a package"
exit "$failures"
