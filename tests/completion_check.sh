#!/usr/bin/env bash
# The shell completions are what the command line's tables make, and real bash and real zsh offer
# with them what each argument of each command takes.
# Usage: completion_check.sh DATA_DIR [SHELL_COMPLETION_TOOL]  (without the tool, only how they complete)
set -uo pipefail
export LC_ALL=C
data=$(cd "$1" && pwd)
tool=${2-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "$tool" ]; then
  for shell in bash zsh; do
    file=$data/completion/$([ $shell = bash ] && echo zeziv-vok.bash || echo _zeziv-vok)
    "$tool" $shell >"$work/made" || fail "$tool $shell exits $?"
    cmp -s "$work/made" "$file" ||
      fail "$file is not what $tool $shell prints (update it with: $tool $shell > $file): $(diff "$work/made" "$file" | head -5)"
  done
fi

mkdir "$work/files" "$work/files/game"
cd "$work/files" || exit 1
touch sprites.chr level.lev font.lft zeziv.exe OLD.EXE tables.json mod.bps pack.wpk shotgun.lwp zeziv.dat \
  picture.png picture.bmp shades.gpl shades.pal notes.txt

# What the line (up to the cursor, after "zeziv-vok ") offers.
# A row marked "words" offers no files, and bash completes it without bash-completion's helpers too.
commands="apply blood build convert diff dump font formats help mod pack palette patch play plugin schema"
exe="OLD.EXE game zeziv.exe"
convertible="game level.lev picture.bmp picture.png sprites.chr"
everything="OLD.EXE shades.gpl shades.pal font.lft game level.lev mod.bps notes.txt pack.wpk picture.bmp picture.png shotgun.lwp sprites.chr tables.json zeziv.dat zeziv.exe"
cases=(
  "co|convert|words"
  "|$commands OLD.EXE font.lft game level.lev pack.wpk shotgun.lwp sprites.chr zeziv.exe"
  "-|--help --quiet --verbose --version|words"
  "-v con|convert|words"
  "--verbose -q pl|play plugin|words"
  "convert |$convertible"
  "convert sprites.chr |$convertible"
  "convert --to png sprites.chr level.lev |$convertible"
  "convert --onto level.lev |$convertible"
  "convert --o|--onto --output|words"
  "convert --onto |game level.lev sprites.chr"
  "convert -o |game"
  "convert -qo |game"
  "convert - out.png --from l|lev lft|words"
  "convert - out.png --from=l|lev lft|words"
  "convert - --to |bmp chr gpl lev lft pal png|words"
  "font |OLD.EXE font.lft game picture.bmp picture.png zeziv.exe"
  "palette zeziv.exe |OLD.EXE shades.gpl shades.pal game level.lev picture.bmp picture.png zeziv.exe"
  "dump z|zeziv.exe"
  "dump zeziv.exe ||words"
  "apply |$exe"
  "apply zeziv.exe |game tables.json"
  "apply zeziv.exe tables.json |game tables.json"
  "apply --force zeziv.exe t|tables.json"
  "apply zeziv.exe --f|--force|words"
  "diff |$exe"
  "diff zeziv.exe |$exe"
  "diff --bps zeziv.exe OLD.EXE |game mod.bps"
  "patch |game mod.bps"
  "patch mod.bps |$everything"
  "patch mod.bps zeziv.exe |$everything"
  "build |game"
  "build game game |game"
  "build game game game |game"
  "play game |game"
  "mod |export-patch import-patch init save status|words"
  "mod init |game"
  "mod init game |game"
  "mod save game game |game"
  "mod status game |game"
  "mod status --j|--json|words"
  "mod export-patch game game |game"
  "mod import-patch game game |game mod.bps"
  "diff game game --j|--json|words"
  "plugin |export import|words"
  "plugin ex|export|words"
  "plugin export |$exe"
  "plugin export zeziv.exe 4|4 40|words"
  "plugin export zeziv.exe 4 |game shotgun.lwp"
  "plugin import zeziv.exe 5 s|shotgun.lwp"
  "plugin import --|--help --quiet --verbose --version --yes|words"
  "pack |install save|words"
  "pack save |$exe"
  "pack save zeziv.exe |game pack.wpk"
  "pack save --q|--question --quiet|words"
  "pack save --question ||words"
  "pack install |game pack.wpk"
  "pack install pack.wpk |$exe"
  "pack install pack.wpk zeziv.exe ||words"
  "blood |game zeziv.dat"
  "blood zeziv.dat ||words"
  "schema ||words"
  "help plu|plugin|words"
  "help |$commands|words"
)
printf '%s\n' "${cases[@]}" >"$work/cases"

# Whether two lists of words hold the same words, a folder's "/" left out.
same_words() {
  local -A left=() right=()
  local word
  for word in $1; do left[${word%/}]=1; done
  for word in $2; do right[${word%/}]=1; done
  [ ${#left[@]} -eq ${#right[@]} ] || return 1
  for word in "${!left[@]}"; do [ -n "${right[$word]-}" ] || return 1; done
}

# Checks what a shell printed, a line of candidates per case.
check() {
  local shell=$1 output=$2 only_words=$3 i=0 row line expected kind got
  mapfile -t got <"$output"
  for row in "${cases[@]}"; do
    IFS='|' read -r line expected kind <<<"$row"
    [ "$only_words" = yes ] && [ "$kind" != words ] && continue
    same_words "${got[i]-}" "$expected" || fail "$shell: 'zeziv-vok $line' offers '${got[i]-}', not '$expected'"
    i=$((i + 1))
  done
}

# bash, as it calls the function `complete` registered: the words split at = as readline does, the
# cursor at the end. With bash-completion's helpers as a user has them, and without them.
for helpers in yes no; do
  bash --norc --noprofile -c '
    [ "$1" = yes ] && . /usr/share/bash-completion/bash_completion
    . "$2" || exit 3
    registration=$(complete -p zeziv-vok) || exit 4
    function=${registration#*-F }
    function=${function%% *}
    compopt() { :; } # only says how to show the candidates, and works only while bash completes
    while IFS="|" read -r line expected kind; do
      [ "$1" = no ] && [ "$kind" != words ] && continue
      COMP_LINE="zeziv-vok $line"
      COMP_POINT=${#COMP_LINE}
      read -ra COMP_WORDS <<<"${COMP_LINE//=/ = }"
      [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMPREPLY=()
      "$function" zeziv-vok "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      echo "${COMPREPLY[*]}"
    done <"$3"
  ' sh "$helpers" "$data/completion/zeziv-vok.bash" "$work/cases" >"$work/bash.out" 2>"$work/bash.err"
  status=$?
  [ $status -eq 0 ] && [ ! -s "$work/bash.err" ] || fail "bash ($helpers helpers) exits $status: $(head -5 "$work/bash.err")"
  check "bash ($helpers helpers)" "$work/bash.out" $([ $helpers = yes ] && echo no || echo yes)
done

# zsh, typing the line and Tab in an interactive zsh on a pseudo-terminal, compadd catching every
# candidate the completion adds (after its matching against what is typed) and printing it.
if command -v zsh >/dev/null; then
  cat >"$work/capture.zsh" <<'EOF'
PROMPT=
fpath=("$CHECK_DATA/completion" $fpath)
autoload -Uz compinit
compinit -u -d "$CHECK_WORK/zcompdump"
[[ $_comps[zeziv-vok] == _zeziv-vok ]] || print -r -- "not registered: $_comps[zeziv-vok]"
bindkey '^I' complete-word
bindkey '^M' undefined
bindkey '^J' undefined
zstyle ':completion:*' insert-tab false
# A marker line before and after the candidates, which are neither inserted nor listed.
marker() { print -r -- '<<candidates>>' }
# The completion system empties these lists before it calls them: each Tab sets them again.
settle() { compstate[insert]= compstate[list]=; arm }
arm() { compprefuncs=(marker); comppostfuncs=(marker settle) }
arm
compadd() {
  # Calls that only ask (-O, -A, -D) go through as they are.
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -A hits "$@"
  (( $#hits )) && print -rl -- "<<hit>>"$^hits
  builtin compadd "$@"
}
EOF
  cat >"$work/drive.zsh" <<'EOF'
zmodload zsh/zpty || exit 3
zpty z zsh -f -i
zpty -w z "source ${(q)1}"
while IFS='|' read -r line expected kind; do
  zpty -w -n z "zeziv-vok $line"$'\t'
  out=
  # Up to the second marker; then the line is emptied for the next.
  zpty -r z out '*<<candidates>>*<<candidates>>*' || { print -r -- "no completion for: $line" >&2; exit 1 }
  [[ $out == *'not registered'* ]] && print -r -- "${(M)${(f)out}:#*not registered*}" >&2
  hits=(${${(M)${(f)${out//$'\r'}}:#<<hit>>*}#<<hit>>})
  print -r -- "$hits"
  zpty -w -n z $'\C-u'
done <"$2"
zpty -d z
EOF
  CHECK_DATA=$data CHECK_WORK=$work TERM=xterm timeout 120 zsh -f "$work/drive.zsh" "$work/capture.zsh" "$work/cases" \
    >"$work/zsh.out" 2>"$work/zsh.err"
  status=$?
  [ $status -eq 0 ] && [ ! -s "$work/zsh.err" ] || fail "zsh exits $status: $(head -5 "$work/zsh.err")"
  check zsh "$work/zsh.out" no
else
  fail "zsh is not installed (Debian package zsh)"
fi
exit $((failures > 0))
