#!/usr/bin/env bash
# The layers point one way: platform <- position <- eval <- search <- driver. A file of
# src/ may include headers of its own layer and of the layers below it, never above.
# Usage: layers_test.sh SOURCE_DIR; prints every include that points up and fails on any.
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}/src"

layers=(platform position eval search driver)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for layer in "${layers[@]}"; do
    [[ -d $layer ]] || { echo "src/$layer is missing"; status=1; continue; }
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        included=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${rest#*:}")
        top=${included%%/*}
        if [[ $included != */* || -z ${rank[$top]+set} ]]; then
            echo "src/$file:$line: includes \"$included\", which is in no layer"
            status=1
        elif ((rank[$top] > rank[$layer])); then
            echo "src/$file:$line: $layer includes \"$included\" of the higher layer $top"
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r "$layer" || true)
done
for dir in */; do
    dir=${dir%/}
    [[ -n ${rank[$dir]+set} ]] || { echo "src/$dir is no layer: add it to ${BASH_SOURCE[0]##*/}"; status=1; }
done
exit $status
