#!/usr/bin/env bash
# The installed game's checks (debian/tests/smoke, the fresh-root checks) take the title and the
# panel's place from tools/lib/game-facts.sh, having no build tree: it must say what the game does.
# Usage: facts_test.sh QORVANE-FACTS
set -u
facts=$1
source "$(dirname "${BASH_SOURCE[0]}")/../tools/lib/game-facts.sh"
failed=0
# fact | what game-facts.sh says
for row in "title|$game_title" "panel|$panel_x $panel_y $panel_w $panel_h"; do
  fact=${row%%|*} said=${row#*|}
  game=$("$facts" "$fact")
  if [[ $game != "$said" ]]; then
    echo "FAIL $fact: the game says '$game', tools/lib/game-facts.sh '$said'"
    failed=1
  fi
done
exit "$failed"
