#!/usr/bin/env bash
# Checks the README's promise: its two set-up commands, run as a new user would on a brand-new
# minimal Debian 12 (bookworm) or Debian 13 (trixie) holding nothing but `git archive HEAD` of
# this repository. Needs root.
#
#   tools/release/check-fresh-machine.sh [bookworm|trixie]    (default bookworm)
#
# The commands are read from the README itself (the first sh block: the game's, then the tests'),
# so the README and this check cannot drift apart.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
cd "$top"

mapfile -t commands < <(awk '/^```sh$/ { inside = 1; next } inside && /^```/ { exit }
  inside { sub(/[ \t]*#.*$/, ""); if ($0 != "") print }' README.md)
if [[ ${#commands[@]} -ne 2 ]]; then
  echo "check-fresh-machine: the README's first sh block should hold exactly two commands, it holds ${#commands[@]}" >&2
  exit 1
fi
echo "README commands: '${commands[0]}' and '${commands[1]}'"

src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
chmod 755 "$src" # as a clone of the user's own would be
git archive HEAD | tar -x -C "$src"
tools/release/fresh-root.sh --release "${1:-bookworm}" run "$src" \
  bash tools/release/fresh-machine-steps.sh "${commands[0]}" "${commands[1]}"
