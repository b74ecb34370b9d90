#!/usr/bin/env bash
# The manual page renders without a warning and names every command-line option that
# "tarkon --help" lists.
#   man_page_test.sh <tarkon.6 as built> <tarkon binary>
set -euo pipefail

page=$1
engine=$2
[[ -f $page ]] || { echo "no manual page at $page"; exit 1; }
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || warnings+=" (groff failed)"
if [[ -n $warnings ]]; then
    echo "groff warns:"
    echo "$warnings"
    exit 1
fi
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
missing=0
options=$("$engine" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[[ -n $options ]] || { echo "--help lists no options"; exit 1; }
for option in $options; do
    grep -qF -- "$option" <<<"$text" || { echo "the manual page lacks $option"; missing=1; }
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT 'SEE ALSO'; do
    grep -q "^$section" <<<"$text" || { echo "the manual page lacks its $section section"; missing=1; }
done
grep -q 'xboard(6)' <<<"$text" && grep -q 'polyglot(6)' <<<"$text" ||
    { echo "the manual page does not point to xboard(6) and polyglot(6)"; missing=1; }
((missing == 0)) && echo "the manual page renders cleanly and names $(wc -w <<<"$options") options"
exit $missing
