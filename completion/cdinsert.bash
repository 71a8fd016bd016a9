# bash completion for cdinsert                             -*- shell-script -*-
#
# The options and the printer forms are read from the program's own --help,
# and the CUPS queues from its --printers, each time they are completed: the
# completion knows what the cdinsert being completed knows. Installed as
# bash-completion/completions/cdinsert and loaded by bash-completion, whose
# helpers it uses.

# The files --tracks reads: cue sheets, playlists, and the audio files that
# may hold a cue sheet (folders are always offered).
_cdinsert_track_files='cue|m3u|m3u8|flac|mp3|ogg|oga|opus|m4a|mp4|aac|wv|ape|mpc|wav|aif|aiff|wma|tta|spx|dsf'

# Each option that `$1 --help` names, one a line, followed by its
# placeholder when it takes a value: "--title TEXT", "--from FILE.csv",
# "--draft".
_cdinsert_options()
{
    "$1" --help 2>/dev/null |
        grep -oE '(^|[][ |(])--?[[:alnum:]][-[:alnum:]]*([ =][A-Z][A-Z0-9]*(\.[[:alnum:]]+)?)?' |
        sed -E 's/^[][ |(]//; s/=/ /' | sort -u
}

# The printer forms that `$1 --help` lists (file:, cups:, ...).
_cdinsert_printer_forms()
{
    "$1" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9]*:\)[A-Z].*/\1/p'
}

# The settings that print on each CUPS queue, as `$1 --printers` gives them
# ("cups:epson", "print:epson", ...).
_cdinsert_queue_settings()
{
    "$1" --printers 2>/dev/null | sed -n 's/.*; CDINSERT_PRINTER=//p' | sed 's/ or /\n/g'
}

# COMPREPLY for the printer setting in $cur (the value of --printer): a
# form, a queue after cups: or print:, a path after the other forms (a PDF
# after pdf:, a PNG after png:), or a device.
_cdinsert_printer_setting()
{
    local program=$1
    case $cur in
        cups:* | print:*)
            COMPREPLY=($(compgen -W '$(_cdinsert_queue_settings "$program")' -- "$cur"))
            __ltrim_colon_completions "$cur"
            ;;
        /*)
            _filedir
            ;;
        *:*)
            local form=${cur%%:*}
            cur=${cur#*:}
            case $form in
                pdf | png) _filedir "$form" ;;
                *) _filedir ;;
            esac
            ;;
        *)
            local devices
            devices=$(compgen -G '/dev/usb/lp*'; compgen -G '/dev/lp*')
            COMPREPLY=($(compgen -W '$(_cdinsert_printer_forms "$program") ${devices:-/dev/}' \
                -- "$cur"))
            compopt -o nospace
            ;;
    esac
}

_cdinsert()
{
    local cur prev words cword split
    _init_completion -s -n : || return

    local program=${words[0]}
    __expand_tilde_by_ref program
    local options
    options=$(_cdinsert_options "$program")

    case $prev in
        --tracks)
            _filedir "$_cdinsert_track_files"
            return
            ;;
        --printer)
            _cdinsert_printer_setting "$program"
            return
            ;;
    esac
    # Any other option's value: a file where the placeholder says FILE (of
    # its extension for FILE.ext), nothing to offer for a text.
    local placeholder
    placeholder=$(awk -v option="$prev" '$1 == option && NF > 1 { print $2; exit }' <<<"$options")
    if [[ $placeholder ]]; then
        case $placeholder in
            FILE.*) _filedir "${placeholder#FILE.}" ;;
            FILE*) _filedir ;;
        esac
        return
    fi
    $split && return

    COMPREPLY=($(compgen -W '$(awk "{ print \$1 }" <<<"$options" | uniq)' -- "$cur"))
} &&
    complete -F _cdinsert cdinsert

# ex: filetype=sh
