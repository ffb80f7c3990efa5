# Bash completion for the help tools, installed once under each program's
# name: options from the program's own --help, help files (*.hlp) for the
# readers, sources (*.hsrc, *.txt) for the compiler, the index generator
# and the checker.

_helptools_operands()
{
    # The words before the cursor that are no options nor their values.
    local i count=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) ;;
            --*=*) ;;
            --topic | --width | --title | --codepage | --outfile | --disable) ((i++)) ;;
            --source) [[ $1 == Helpview ]] && ((i++)) ;;
            -*) ;;
            *) ((count++)) ;;
        esac
    done
    echo $count
}

_helptools()
{
    local cur prev words cword split
    _init_completion -s || return
    local program=${1##*/}

    case $prev in
        --topic | --width | --title)
            return
            ;;
        --codepage)
            COMPREPLY=($(compgen -W '437 850' -- "$cur"))
            return
            ;;
        --outfile)
            _filedir hlp
            return
            ;;
        --mode)
            COMPREPLY=($(compgen -W 'fpc objfpc delphi tp' -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir '@(hsrc|txt)'
            return
            ;;
        -I | --include)
            _filedir -d
            return
            ;;
        -D | --define)
            return
            ;;
        --disable)
            local done_names=${cur%"${cur##*,}"}
            COMPREPLY=($(compgen -P "$done_names" -W \
                "$("$1" --list 2>/dev/null | awk '{ print $1 }')" -- "${cur##*,}"))
            compopt -o nospace
            return
            ;;
        --source)
            if [[ $program == Helpview ]]; then
                _filedir '@(hsrc|txt)'
                return
            fi
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    local operands
    operands=$(_helptools_operands "$program")
    case $program in
        Movrel | Tessik)
            ((operands == 0)) && _filedir '@(hsrc|txt)'
            ;;
        Helplint)
            _filedir '@(hsrc|txt)'
            ;;
        Helpdump)
            _filedir hlp
            ;;
        Helpview)
            # The second word is an index keyword.
            ((operands == 0)) && _filedir hlp
            ;;
        Helphtml)
            if ((operands == 0)); then
                _filedir hlp
            else
                _filedir -d
            fi
            ;;
        Helpunit)
            _filedir '@(pas|pp|lpr|dpr)'
            ;;
        Pellix | Helpls) ;;
        *)
            _filedir
            ;;
    esac
} &&
    complete -F _helptools Movrel Tessik Pellix Helpdump Helplint Helpview Helpls Helphtml \
        Helpunit
