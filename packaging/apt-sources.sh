#!/usr/bin/env bash
# Prints this machine's Debian 12 (bookworm) apt sources as one-line entries
# ("deb URI SUITE COMPONENTS"), read from /etc/apt/sources.list and the
# .list/.sources files beside it. Entries for other suites (third-party
# repositories) are left out: the test root holds Debian's packages only.
# APT_ETC overrides /etc/apt (tests).
set -euo pipefail
etc="${APT_ETC:-/etc/apt}"

one_line() {  # sources.list format
  awk '$1 == "deb" {
         i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
         uri = $i; suite = $(i + 1); comps = ""
         for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps " " $j
         print "deb " uri " " suite comps
       }' "$1"
}

deb822() {  # .sources format: stanzas separated by blank lines
  awk 'function flush() {
         if (types ~ /(^| )deb( |$)/ && enabled != "no")
           for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print "deb " uris[u] " " suites[s] " " comps
         types = ""; nu = 0; ns = 0; comps = ""; enabled = ""
       }
       /^[ \t]*#/ { next }
       /^[ \t]*$/ { flush(); next }
       { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
         if (key == "types") types = $0
         else if (key == "uris") nu = split($0, uris, " ")
         else if (key == "suites") ns = split($0, suites, " ")
         else if (key == "components") comps = $0
         else if (key == "enabled") enabled = tolower($0) }
       END { flush() }' "$1"
}

{
  [ -f "$etc/sources.list" ] && one_line "$etc/sources.list"
  for f in "$etc"/sources.list.d/*.list; do [ -f "$f" ] && one_line "$f"; done
  for f in "$etc"/sources.list.d/*.sources; do [ -f "$f" ] && deb822 "$f"; done
} | awk '$3 ~ /^bookworm(-updates|-security)?$/' | awk '!seen[$0]++'
