#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks cmake/DebianChangelog.cmake on changelogs of its own: several releases in order, items
# wrapped within 80 columns with the characters CMake lists treat specially kept, the dates'
# weekdays, and the mistakes it must refuse (no entry for the version, a heading or a line out of
# shape).
# usage: check-changelog.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script="$source_dir/cmake/DebianChangelog.cmake"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# write NAME VERSION: runs the script on $scratch/NAME.md into $scratch/NAME.
write() {
    "${CMAKE:-cmake}" -DCHANGELOG="$scratch/$1.md" -DOUTPUT="$scratch/$1" -DPACKAGE=vorlix-pro \
        -DVERSION="$2" -DREVISION=1 "-DMAINTAINER=Vorlix Pro <support@vorlixpro.com>" -P "$script" 2>&1
}

cat >"$scratch/good.md" <<'MD'
# Changelog

Notes above the first release are not part of any entry.

## 3.3.0.1 (2027-02-28)

- A long item that goes on well past the eighty columns of a Debian changelog line; it keeps its
  semicolons; and [brackets] and backslashes \ and "quotes" as they are, with a word that is
  longer than any line could hold: https://example.org/a/very/long/address/that/cannot/be/broken/anywhere
- Second item.

## 3.2.0.28 (2026-12-10)

- First release.
MD
out=$(write good 3.3.0.1) || fail "a good changelog is refused: $out"
changelog="$scratch/good"
if command -v dpkg-parsechangelog >/dev/null; then
    versions=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 2>&1 | sed -n 's/^Version: //p' | tr '\n' ' ')
    [ "$versions" = "3.3.0.1-1 3.2.0.28-1 " ] || fail "releases: $versions"
    warnings=$(dpkg-parsechangelog -l "$changelog" --all 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "dpkg-parsechangelog: $warnings"
    [ "$(dpkg-parsechangelog -l "$changelog" -SDate)" = "Sun, 28 Feb 2027 00:00:00 +0000" ] ||
        fail "date: $(dpkg-parsechangelog -l "$changelog" -SDate)"
fi
grep -q '^ -- Vorlix Pro <support@vorlixpro.com>  Thu, 10 Dec 2026 00:00:00 +0000$' "$changelog" ||
    fail "no trailer dated Thu, 10 Dec 2026: $(cat "$changelog")"
# Only the one unbreakable word may pass 80 columns, on a line of its own.
long=$(awk 'length > 80' "$changelog" | grep -vx '    https://example.org/[a-z/]*' || true)
[ -z "$long" ] || fail "lines over 80 columns: $long"
text=$(sed -n '/^  \* A long/,/^  \* Second/p' "$changelog" | tr -s ' \n' ' ')
grep -qF 'it keeps its semicolons; and [brackets] and backslashes \ and "quotes" as they are' <<<"$text" ||
    fail "the item's text changed: $text"
grep -q '^  \* Second item\.$' "$changelog" || fail "second item lost"
if grep -q 'Notes above' "$changelog"; then fail "the notes above the releases went into an entry"; fi

refused() { # NAME VERSION EXPECTED-MESSAGE
    if out=$(write "$1" "$2"); then fail "$1 was accepted"; fi
    out=$(tr -s ' \n' ' ' <<<"$out") # CMake wraps its messages
    grep -qF "$3" <<<"$out" || fail "$1: the message does not say \"$3\": $out"
}
refused good 3.3.0.2 'add a heading "## 3.3.0.2 (YYYY-MM-DD)"'
printf '## 3.3.0.1 (27 Feb 2027)\n\n- An item.\n' >"$scratch/date.md"
refused date 3.3.0.1 'date.md:1: a release heading is "## VERSION (YYYY-MM-DD)"'
printf '## 3.3.0.1 (2027-02-28)\n\nA paragraph instead of an item.\n' >"$scratch/prose.md"
refused prose 3.3.0.1 'prose.md:3: a change is a "- " item'
printf '## 3.3.0.1 (2027-02-28)\n\n## 3.2.0.28 (2026-12-10)\n\n- First.\n' >"$scratch/empty.md"
refused empty 3.3.0.1 'release 3.3.0.1 lists no change'

echo "the Debian changelog is written from CHANGELOG.md as it should be"
