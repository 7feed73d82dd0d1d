# bash completion for zeziv-vok: its commands, their options, and for each argument what it takes.
# Made from the program's tables by build/tests/shell_completion bash; a test keeps it so: do not edit.

# Offers the files of the extensions ("chr|CHR|lev|LEV", "" for any file), or "/" for folders; without
# bash-completion's helpers, any file.
_zeziv_vok_files() {
    local cur=$1 pattern=$2
    if [[ $pattern == / ]]; then
        if declare -F _filedir >/dev/null; then _filedir -d; else mapfile -t COMPREPLY < <(compgen -d -- "$cur"); fi
        return
    fi
    if declare -F _filedir >/dev/null; then
        _filedir "$pattern"
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

# Offers what an argument or a value of kind $1 takes.
_zeziv_vok_kind() {
    local cur=$2
    case $1 in
        command) mapfile -t COMPREPLY < <(compgen -W "convert font palette dump apply diff patch build play mod plugin pack blood schema formats help" -- "$cur") ;;
        dat) _zeziv_vok_files "$cur" "dat|DAT" ;;
        document) _zeziv_vok_files "$cur" "json|JSON" ;;
        editor-file) _zeziv_vok_files "$cur" "chr|CHR|lev|LEV|lft|LFT|exe|EXE|lwp|LWP|wpk|WPK" ;;
        executable) _zeziv_vok_files "$cur" "exe|EXE" ;;
        file) _zeziv_vok_files "$cur" "" ;;
        folder) _zeziv_vok_files "$cur" / ;;
        font) _zeziv_vok_files "$cur" "exe|EXE|lft|LFT|png|PNG|bmp|BMP" ;;
        input-extension) mapfile -t COMPREPLY < <(compgen -W "chr lev lft exe png bmp gpl pal" -- "$cur") ;;
        output-extension) mapfile -t COMPREPLY < <(compgen -W "chr lev lft png bmp gpl pal" -- "$cur") ;;
        pack) _zeziv_vok_files "$cur" "wpk|WPK" ;;
        palette) _zeziv_vok_files "$cur" "exe|EXE|lev|LEV|png|PNG|bmp|BMP|gpl|GPL|pal|PAL" ;;
        patch) _zeziv_vok_files "$cur" "bps|BPS" ;;
        plugin) _zeziv_vok_files "$cur" "lwp|LWP" ;;
        sheets-or-level) _zeziv_vok_files "$cur" "chr|CHR|lev|LEV" ;;
        sprites-level-or-picture) _zeziv_vok_files "$cur" "chr|CHR|lev|LEV|png|PNG|bmp|BMP" ;;
        text) : ;;
        weapon) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40" -- "$cur") ;;
    esac
}

# The long name of the option that word $1 ends in when that option takes the next word as its value
# ("output" of -qo), in REPLY; "" for any other word.
_zeziv_vok_value_option() {
    REPLY=
    case $1 in
        --onto | --from | --to | --output | --game | --question) REPLY=${1#--} ;;
        --*) ;;
        -*)
            local letters=${1#-}
            while [[ -n $letters ]]; do
                case $letters in
                    o) REPLY=output; return ;;
                    o*) return ;;
                esac
                letters=${letters:1}
            done
            ;;
    esac
}

_zeziv_vok() {
    local cur=${COMP_WORDS[COMP_CWORD]} cword=$COMP_CWORD REPLY
    COMPREPLY=()
    # bash splits "--to=png" into "--to", "=" and "png".
    [[ $cur == = ]] && cur=
    local -a positional=()
    local i word value_of= ended=
    for ((i = 1; i < cword; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $value_of ]]; then
            [[ $word == = ]] || value_of=
            continue
        fi
        if [[ -z $ended && $word == -?* && $word != -[0-9.]* ]]; then
            if [[ $word == -- ]]; then ended=1; else _zeziv_vok_value_option "$word"; value_of=$REPLY; fi
            continue
        fi
        positional+=("$word")
    done
    if [[ -n $value_of ]]; then
        case $value_of in
            onto) _zeziv_vok_kind sheets-or-level "$cur" ;;
            from) _zeziv_vok_kind input-extension "$cur" ;;
            to) _zeziv_vok_kind output-extension "$cur" ;;
            output) _zeziv_vok_kind folder "$cur" ;;
            game) _zeziv_vok_kind folder "$cur" ;;
            question) _zeziv_vok_kind text "$cur" ;;
        esac
        return
    fi
    local options="--help --version --quiet --verbose" command=${positional[0]-} first=1
    if ((${#positional[@]} == 0)); then
        if [[ -z $ended && $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        else
            _zeziv_vok_kind editor-file "$cur"
            local -a files=("${COMPREPLY[@]}")
            mapfile -t COMPREPLY < <(compgen -W "convert font palette dump apply diff patch build play mod plugin pack blood schema formats help" -- "$cur")
            COMPREPLY+=("${files[@]}")
        fi
        return
    fi
    case $command in
        mod)
            if ((${#positional[@]} == 1)); then
                local words="init save status export-patch import-patch"
                [[ -z $ended && $cur == -* ]] && words=$options
                mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
                return
            fi
            command+=" ${positional[1]}"
            first=2
            ;;
        plugin)
            if ((${#positional[@]} == 1)); then
                local words="export import"
                [[ -z $ended && $cur == -* ]] && words=$options
                mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
                return
            fi
            command+=" ${positional[1]}"
            first=2
            ;;
        pack)
            if ((${#positional[@]} == 1)); then
                local words="save install"
                [[ -z $ended && $cur == -* ]] && words=$options
                mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
                return
            fi
            command+=" ${positional[1]}"
            first=2
            ;;
    esac
    if [[ -z $ended && $cur == -* ]]; then
        case $command in
            'convert') options+=" --onto --powerlevel --from --to --output --crop" ;;
            'font') options+=" --from --to --crop" ;;
            'palette') options+=" --from --to" ;;
            'apply') options+=" --force" ;;
            'diff') options+=" --bps --json" ;;
            'build') options+=" --crop --force" ;;
            'play') options+=" --crop --force --game" ;;
            'mod status') options+=" --json" ;;
            'plugin import') options+=" --yes" ;;
            'pack save') options+=" --question" ;;
            'pack install') options+=" --yes" ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # The argument's place among the command's own.
    case "$command:$((${#positional[@]} - first))" in
        'convert:0') _zeziv_vok_kind sprites-level-or-picture "$cur" ;;
        'convert:1') _zeziv_vok_kind sprites-level-or-picture "$cur" ;;
        'convert:'*) _zeziv_vok_kind sprites-level-or-picture "$cur" ;;
        'font:0') _zeziv_vok_kind font "$cur" ;;
        'font:1') _zeziv_vok_kind font "$cur" ;;
        'palette:0') _zeziv_vok_kind palette "$cur" ;;
        'palette:1') _zeziv_vok_kind palette "$cur" ;;
        'dump:0') _zeziv_vok_kind executable "$cur" ;;
        'apply:0') _zeziv_vok_kind executable "$cur" ;;
        'apply:1') _zeziv_vok_kind document "$cur" ;;
        'apply:2') _zeziv_vok_kind document "$cur" ;;
        'apply:'*) _zeziv_vok_kind document "$cur" ;;
        'diff:0') _zeziv_vok_kind executable "$cur" ;;
        'diff:1') _zeziv_vok_kind executable "$cur" ;;
        'diff:2') _zeziv_vok_kind patch "$cur" ;;
        'patch:0') _zeziv_vok_kind patch "$cur" ;;
        'patch:1') _zeziv_vok_kind file "$cur" ;;
        'patch:2') _zeziv_vok_kind file "$cur" ;;
        'build:0') _zeziv_vok_kind folder "$cur" ;;
        'build:1') _zeziv_vok_kind folder "$cur" ;;
        'build:2') _zeziv_vok_kind folder "$cur" ;;
        'build:3') _zeziv_vok_kind folder "$cur" ;;
        'build:'*) _zeziv_vok_kind folder "$cur" ;;
        'play:0') _zeziv_vok_kind folder "$cur" ;;
        'play:'*) _zeziv_vok_kind folder "$cur" ;;
        'mod init:0') _zeziv_vok_kind folder "$cur" ;;
        'mod init:1') _zeziv_vok_kind folder "$cur" ;;
        'mod save:0') _zeziv_vok_kind folder "$cur" ;;
        'mod save:1') _zeziv_vok_kind folder "$cur" ;;
        'mod save:2') _zeziv_vok_kind folder "$cur" ;;
        'mod status:0') _zeziv_vok_kind folder "$cur" ;;
        'mod status:1') _zeziv_vok_kind folder "$cur" ;;
        'mod export-patch:0') _zeziv_vok_kind folder "$cur" ;;
        'mod export-patch:1') _zeziv_vok_kind folder "$cur" ;;
        'mod export-patch:2') _zeziv_vok_kind folder "$cur" ;;
        'mod import-patch:0') _zeziv_vok_kind folder "$cur" ;;
        'mod import-patch:1') _zeziv_vok_kind folder "$cur" ;;
        'mod import-patch:2') _zeziv_vok_kind patch "$cur" ;;
        'plugin export:0') _zeziv_vok_kind executable "$cur" ;;
        'plugin export:1') _zeziv_vok_kind weapon "$cur" ;;
        'plugin export:2') _zeziv_vok_kind plugin "$cur" ;;
        'plugin import:0') _zeziv_vok_kind executable "$cur" ;;
        'plugin import:1') _zeziv_vok_kind weapon "$cur" ;;
        'plugin import:2') _zeziv_vok_kind plugin "$cur" ;;
        'pack save:0') _zeziv_vok_kind executable "$cur" ;;
        'pack save:1') _zeziv_vok_kind pack "$cur" ;;
        'pack install:0') _zeziv_vok_kind pack "$cur" ;;
        'pack install:1') _zeziv_vok_kind executable "$cur" ;;
        'blood:0') _zeziv_vok_kind dat "$cur" ;;
        'blood:1') _zeziv_vok_kind text "$cur" ;;
        'help:0') _zeziv_vok_kind command "$cur" ;;
    esac
}
complete -F _zeziv_vok zeziv-vok
