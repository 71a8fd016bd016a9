#!/bin/bash
# Completes one command line at its end as bash would, through cdinsert's
# completion function: the line split into COMP_WORDS as readline splits it
# (at blanks, each run of the word-break characters = and : a word of its
# own, a blank at the end starting an empty word), COMP_CWORD, COMP_LINE and
# COMP_POINT set. Prints COMPREPLY, one a line.
# Arguments: bash-completion's main script, the completion script, the
# folder to complete in, the line.
source "$1" || exit 1
source "$2" || exit 1
# Outside readline the completion's options (nospace, filenames) have no one
# to tell: compopt would only complain.
compopt() { :; }
cd "$3" || exit 1
line=$4

COMP_WORDS=()
word="" kind=""
for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    case $c in
        ' ') this=blank ;;
        [=:]) this=wordbreak ;;
        *) this=text ;;
    esac
    if [[ $this != "$kind" && -n $word ]]; then
        COMP_WORDS+=("$word")
        word=""
    fi
    [[ $this != blank ]] && word+=$c
    kind=$this
done
[[ -n $word || $kind == blank ]] && COMP_WORDS+=("$word")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}

current=${COMP_WORDS[COMP_CWORD]}
[[ $current == [=:]* ]] && current=""
_cdinsert cdinsert "$current" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
exit 0
