#!/usr/bin/env bash
# The engine knows nothing of the game, and nothing but app/ knows app/.
set -u
src="$(cd "$(dirname "$0")/../src" && pwd)"
bad=0
if grep -rnE '#include "(story|elements|creative|shooter|tree|menu|library|presentation|extras|app)/' "$src/engine"; then
  echo "engine code includes game or app code"; bad=1
fi
if grep -rnE '#include "app/' "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/app/"; then
  echo "game code includes app code"; bad=1
fi
exit $bad
