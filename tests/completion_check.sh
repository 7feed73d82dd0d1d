#!/usr/bin/env bash
# The shell completions load in bash and zsh without error and offer what each argument takes.
# Usage: completion_check.sh DATA_DIR
set -uo pipefail
data=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch sprites.chr level.lev notes.txt zeziv.exe tables.json pack.wpk
mkdir mod

# bash, with bash-completion's helpers as a user has them, and without them.
for helpers in yes no; do
  out=$(bash --norc --noprofile -c '
    [ "$1" = yes ] && . /usr/share/bash-completion/bash_completion
    . "$2" || exit 3
    complete() { :; }
    ask() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _zeziv_vok; printf "%s " "${COMPREPLY[@]}"; echo; }
    ask zeziv-vok co
    ask zeziv-vok convert ""
    ask zeziv-vok plugin ex
    ask zeziv-vok plugin export zeziv.exe 4
    ask zeziv-vok apply zeziv.exe ""
    ask zeziv-vok convert --o
    ask zeziv-vok pack install ""
    ask zeziv-vok convert - out.png --from l
    ask zeziv-vok help plu
    ask zeziv-vok sch
    ask zeziv-vok ""
  ' sh "$helpers" "$data/completion/zeziv-vok.bash" 2>&1)
  status=$?
  [ $status -eq 0 ] || fail "bash ($helpers helpers) exits $status: $out"
  mapfile -t lines <<<"$out"
  [[ ${lines[0]} == *convert* ]] || fail "bash ($helpers): 'co' does not offer convert: ${lines[0]}"
  if [ "$helpers" = yes ]; then
    [[ ${lines[1]} == *sprites.chr* && ${lines[1]} == *level.lev* && ${lines[1]} != *notes.txt* ]] ||
      fail "bash: convert offers ${lines[1]}"
    [[ ${lines[4]} == *tables.json* && ${lines[4]} != *zeziv.exe* ]] || fail "bash: apply's document offers ${lines[4]}"
    [[ ${lines[6]} == *pack.wpk* && ${lines[6]} != *sprites.chr* ]] || fail "bash: pack install offers ${lines[6]}"
    [[ ${lines[10]} == *pack.wpk* && ${lines[10]} == *zeziv.exe* && ${lines[10]} != *notes.txt* ]] ||
      fail "bash: the files the toolkit opens are ${lines[10]}"
  fi
  [[ ${lines[2]} == "export " ]] || fail "bash ($helpers): 'plugin ex' offers ${lines[2]}"
  [[ ${lines[3]} == *4* && ${lines[3]} == *40* ]] || fail "bash ($helpers): a weapon number offers ${lines[3]}"
  [[ ${lines[5]} == "--onto --output " ]] || fail "bash ($helpers): 'convert --o' offers ${lines[5]}"
  [[ ${lines[7]} == "lev lft " ]] || fail "bash ($helpers): '--from l' offers ${lines[7]}"
  [[ ${lines[8]} == "plugin " ]] || fail "bash ($helpers): 'help plu' offers ${lines[8]}"
  [[ ${lines[9]} == "schema " ]] || fail "bash ($helpers): 'sch' offers ${lines[9]}"
done

# Both scripts offer the same commands.
for command in $(sed -n 's/^ *local commands="\(.*\)"$/\1/p' "$data/completion/zeziv-vok.bash"); do
  grep -q "^  '$command:" "$data/completion/_zeziv-vok" || fail "zsh does not offer the command $command"
done

# zsh: the script parses, and compinit takes it as the completion of zeziv-vok.
if command -v zsh >/dev/null; then
  zsh -n "$data/completion/_zeziv-vok" || fail "zsh cannot parse _zeziv-vok"
  out=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2/zcompdump"
                   [[ $_comps[zeziv-vok] == _zeziv-vok ]] || { print -r -- "not registered: $_comps[zeziv-vok]"; exit 1 }
                   autoload -Uz +X _zeziv-vok' sh "$data/completion" "$work" 2>&1) || fail "zsh: $out"
else
  fail "zsh is not installed (Debian package zsh)"
fi
exit $((failures > 0))
