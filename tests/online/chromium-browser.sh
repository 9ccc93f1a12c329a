#!/bin/sh
# The system browser of the sign-in tests: Debian's headless Chromium with a profile of its
# own, which follows the page's redirects and scripts, then exits.
profile=$(mktemp -d "${TMPDIR:-/tmp}/viza-chromium.XXXXXX") || exit 1
timeout 60 chromium-headless-shell --no-sandbox --disable-gpu --no-first-run --user-data-dir="$profile" \
    --virtual-time-budget=10000 --dump-dom "$1" >"$profile.dom" 2>/dev/null
# Tests may keep the pages the browser ended on.
if [ -n "${VIZA_BROWSER_PAGES:-}" ]; then
    mkdir -p "$VIZA_BROWSER_PAGES" && cp "$profile.dom" "$VIZA_BROWSER_PAGES/$(date +%s%N).html"
fi
rm -rf "$profile" "$profile.dom"
