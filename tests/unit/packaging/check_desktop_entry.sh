#!/bin/sh
# The menu entry passes desktop-file-validate with nothing to say: the tool
# exits 0 on mere warnings, so any output fails the test too.
entry=$1
if ! command -v desktop-file-validate >/dev/null 2>&1; then
  echo "SKIPPED: desktop-file-validate not found; it comes with the Debian package desktop-file-utils (scripts/deps installs it)"
  exit 77
fi
out=$(desktop-file-validate "$entry" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  echo "desktop-file-validate $entry failed (exit $rc):"
  echo "$out"
  exit 1
fi
echo "ok   desktop-file-validate $entry"
