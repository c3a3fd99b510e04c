#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (in build-game/, a folder of its own) and
# starts it beside its data/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$top"

tools/install-deps.sh || { echo "run-game: the packages the game needs are not installed (see above)" >&2; exit 1; }
build_preset game qorvane

# Without a Wayland compositor or an X display the game itself says so in one line and exits 1.
exec ./build-game/qorvane
