#!/usr/bin/env bash
# Fails when a source folder includes a folder above it. The folders under
# src/ form a stack, bottom to top:
#   base, transdatro, points, recognition, formats, app, cli
# and each may include only itself and the folders below it. The
# application object's header belongs to src/app alone.
set -euo pipefail
cd "$(dirname "$0")/.."
stack=(base transdatro points recognition formats app cli)
status=0
for ((level = 0; level < ${#stack[@]}; level++)); do
  folder=${stack[level]}
  above=("${stack[@]:level+1}")
  [ ${#above[@]} -eq 0 ] && continue
  pattern="#include \"($(IFS='|'; echo "${above[*]}"))/"
  if grep -rnE "$pattern" "src/$folder"; then
    echo "src/$folder includes a folder above it (see the lines above)" >&2
    status=1
  fi
done
if grep -rn '#include "app/ui/app.h"' src --include='*.cpp' --include='*.h' | grep -v '^src/app/'; then
  echo "only src/app may include the application object's header" >&2
  status=1
fi
if grep -rnE '^[A-Za-z].*\bApp::[A-Za-z_]+\(' src --include='*.cpp' | grep -v '^src/app/'; then
  echo "only src/app may define the application object's members" >&2
  status=1
fi
[ $status -eq 0 ] && echo "layers: every folder includes only the folders below it"
exit $status
