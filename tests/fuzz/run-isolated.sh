#!/bin/sh
# Runs a fuzz target in a private network namespace of its own when this machine allows one: a
# target drives the program's network code with arbitrary input, and nothing it might send may
# leave the machine. Where no namespace can be made the target runs as it is.
if unshare -n true 2>/dev/null; then
  exec unshare -n -- "$@"
fi
exec "$@"
