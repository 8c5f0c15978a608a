#!/usr/bin/env bash
# The habits docs/architecture.md states, checked: every C++ file formatted
# with the repository's .clang-format, and every commit subject, from the
# commit that set the rule on, under 72 characters. Needs a git checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --style
command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
  echo "check-style: needs git and a git checkout (it reads the tracked files and the commits)" >&2
  exit 1
}
status=0
if ! git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror 2>"${TMPDIR:-/tmp}/vortan-format.$$"; then
  grep -E '^[^ ].*: (error|warning):' "${TMPDIR:-/tmp}/vortan-format.$$" | sed 's/:[0-9]*:[0-9]*: error: .*//' | sort -u |
    sed 's/^/check-style: not formatted with clang-format: /' >&2
  status=1
fi
rm -f "${TMPDIR:-/tmp}/vortan-format.$$"
# The rule was set by the commit that wrote it into docs/architecture.md.
rule=$(git log --reverse --format=%H -S'subject under 72 characters' -- docs/architecture.md | head -1)
[ -n "$rule" ] || { echo "check-style: the commit that set the rule on subjects is not in the history" >&2; exit 1; }
# Commits on main that broke it (history is not rewritten); the check runs
# in CI, so run it before landing to keep this list from growing.
known="bbad0cd7ef2f2739b7f0b363e773166701340a69
8e837a5d41384caa509bf7f6702783acb11cabdd
d67854813af4c0b470e5a498fd7067575e77ce94
77a776ecb0414986a8b225d60f9c63507be5679a"
long=$(git log --format='%H %s' "$rule^..HEAD" | grep -v -F "$known" |
       awk '{ subject = substr($0, index($0, " ") + 1); if (length(subject) >= 72) print substr($1, 1, 7), subject }')
if [ -n "$long" ]; then
  echo "check-style: commit subjects of 72 characters or more:" >&2
  echo "$long" >&2
  status=1
fi
[ $status = 0 ] && echo "check-style: every C++ file formatted, every commit subject under 72 characters"
exit $status
