#!/bin/sh
# scripts/deps as a user without root and without sudo: it names the missing
# packages and the one command to run as root, exits 1, and runs no apt.
# As root, the check runs as the user nobody; PATH holds the tools the script
# uses and no sudo, and dpkg-query says that two packages are missing.
set -u
src=$1
# Under /tmp itself: the user nobody cannot reach into the test's own TMPDIR.
work=$(mktemp -d /tmp/zt-deps.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in bash dirname grep id mkdir cat tail; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat > "$work/bin/dpkg-query" <<'QUERY'
#!/bin/sh
# Everything is installed but qt6-base-dev and dosbox.
for last; do :; done
case "$last" in qt6-base-dev|dosbox) exit 1 ;; esac
printf 'install ok installed'
QUERY
cat > "$work/bin/apt-get" <<APT
#!/bin/sh
echo ran > "$work/apt-ran"
APT
chmod 755 "$work/bin/dpkg-query" "$work/bin/apt-get"
chmod 755 "$work" "$work/bin"

run() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$work/bin" HOME=/nonexistent "$@"
  else
    env -i PATH="$work/bin" HOME="$work" "$@"
  fi
}
failed=0
check() {
  if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failed=1; fi
}

for task in "" demo; do
  run "$work/bin/bash" "$src/scripts/deps" $task > "$work/out" 2> "$work/err"
  rc=$?
  check $([ $rc -eq 1 ]; echo $?) "deps $task: exit code 1 (got $rc)"
  check $([ ! -s "$work/out" ]; echo $?) "deps $task: nothing on stdout"
  grep -q "missing: qt6-base-dev dosbox" "$work/err"
  check $? "deps $task: names the missing packages"
  grep -qx "  apt-get install --no-install-recommends qt6-base-dev dosbox" "$work/err"
  check $? "deps $task: names the one command to run as root"
  check $([ ! -e "$work/apt-ran" ]; echo $?) "deps $task: no apt run"
  [ $failed = 0 ] || cat "$work/err"
done
# The program's own build dependencies: DOSBox is not among them.
run "$work/bin/bash" "$src/scripts/deps" program > "$work/out" 2> "$work/err"
grep -q "missing: qt6-base-dev$" "$work/err"
check $? "deps program: only the build dependency is missing"
exit $failed
