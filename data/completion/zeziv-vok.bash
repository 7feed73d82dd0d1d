# bash completion for zeziv-vok: its commands, their options, and for each argument the files it takes.

_zeziv_vok_files() { # extensions as "chr|lev", or "" for any file, "/" for folders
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

_zeziv_vok() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local -a words=("${COMP_WORDS[@]}")
    local cword=$COMP_CWORD
    COMPREPLY=()
    local commands="convert font palette dump apply diff patch build play mod plugin pack blood formats schema help"
    if ((cword == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version --quiet --verbose" -- "$cur")
        else
            local -a editors=()
            COMPREPLY=()
            _zeziv_vok_files "$cur" "chr|CHR|lev|LEV|lft|LFT|exe|EXE|lwp|LWP|wpk|WPK"
            editors=("${COMPREPLY[@]}")
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            COMPREPLY+=("${editors[@]}")
        fi
        return
    fi
    local command=${words[1]} first=2
    case $command in
        plugin | pack | mod)
            if ((cword == 2)); then
                case $command in
                    plugin) mapfile -t COMPREPLY < <(compgen -W "export import" -- "$cur") ;;
                    pack) mapfile -t COMPREPLY < <(compgen -W "save install" -- "$cur") ;;
                    mod) mapfile -t COMPREPLY < <(compgen -W "init" -- "$cur") ;;
                esac
                return
            fi
            command="$command ${words[2]}"
            first=3
            ;;
    esac
    local options=""
    case $command in
        convert) options="--onto --powerlevel --from --to --output --crop" ;;
        font | palette) options="--from --to" ;;
        apply) options="--force" ;;
        diff) options="--bps" ;;
        "plugin import" | "pack install") options="--yes" ;;
        "pack save") options="--question" ;;
    esac
    case $prev in
        --onto) _zeziv_vok_files "$cur" "chr|CHR|lev|LEV"; return ;;
        -o | --output) _zeziv_vok_files "$cur" /; return ;;
        --question) return ;;
        --from | --to) mapfile -t COMPREPLY < <(compgen -W "chr lev lft exe png bmp gpl pal" -- "$cur"); return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options --help --quiet --verbose" -- "$cur")
        return
    fi
    # The argument's place among the command's own, options left out.
    local place=0 i
    for ((i = first; i < cword; i++)); do
        [[ ${words[i]} == -?* || ${words[i - 1]} == --onto || ${words[i - 1]} == --question || ${words[i - 1]} == --from || ${words[i - 1]} == --to || ${words[i - 1]} == -o || ${words[i - 1]} == --output ]] || ((place++))
    done
    local exe="exe|EXE" pictures="png|PNG|bmp|BMP"
    case "$command:$place" in
        convert:*) _zeziv_vok_files "$cur" "chr|CHR|lev|LEV|$pictures" ;;
        font:*) _zeziv_vok_files "$cur" "$exe|lft|LFT|$pictures" ;;
        palette:*) _zeziv_vok_files "$cur" "$exe|lev|LEV|$pictures|gpl|GPL|pal|PAL" ;;
        dump:0 | apply:0 | diff:0 | diff:1) _zeziv_vok_files "$cur" "$exe" ;;
        apply:*) _zeziv_vok_files "$cur" "json|JSON" ;;
        diff:2) _zeziv_vok_files "$cur" "bps|BPS" ;;
        patch:0) _zeziv_vok_files "$cur" "bps|BPS" ;;
        patch:*) _zeziv_vok_files "$cur" "" ;;
        build:* | play:* | "mod init":*) _zeziv_vok_files "$cur" / ;;
        "plugin export":0 | "plugin import":0 | "pack save":0) _zeziv_vok_files "$cur" "$exe" ;;
        "plugin export":1 | "plugin import":1) mapfile -t COMPREPLY < <(compgen -W "$(seq 1 40)" -- "$cur") ;;
        "plugin export":2 | "plugin import":2) _zeziv_vok_files "$cur" "lwp|LWP" ;;
        "pack save":1 | "pack install":0) _zeziv_vok_files "$cur" "wpk|WPK" ;;
        "pack install":1) _zeziv_vok_files "$cur" "$exe" ;;
        blood:0) _zeziv_vok_files "$cur" "dat|DAT" ;;
        help:0) mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur") ;;
    esac
}
complete -F _zeziv_vok zeziv-vok
