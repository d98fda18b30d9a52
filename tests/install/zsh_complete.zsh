#!/usr/bin/env zsh
# What zsh's completion offers for a command line, one match a line:
#   zsh -f zsh_complete.zsh COMPLETION_DIR 'heliotab --season '
# An interactive zsh in a pseudo-terminal loads the completion from
# COMPLETION_DIR with compinit; a Tab after the line runs it, and every
# match it adds is written to a file, closed by a line "END".
emulate -L zsh
zmodload zsh/zpty || { print -u2 "zsh has no zpty module"; exit 2 }
local dir=$1 line=$2
local tmp=$(mktemp -d)
local out=$tmp/matches
trap 'zpty -d comp 2>/dev/null; rm -rf $tmp' EXIT
zpty comp zsh -f -i
zpty -w comp "PS1='' PROMPT='' RPROMPT=''; unsetopt zle_bracketed_paste 2>/dev/null"
zpty -w comp "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w comp "zstyle ':completion:*' menu no; zstyle ':completion:*' list-prompt ''; LISTMAX=100000"
zpty -w comp "compadd() { if (( \$@[(I)-[OAD]*] )); then builtin compadd \"\$@\"; return; fi; local -a __m; builtin compadd -A __m \"\$@\"; (( \$#__m )) && print -rl -- \$__m >>${(q)out}; builtin compadd \"\$@\" }"
zpty -w comp "comppostfuncs=(__done); __done() { print END >>${(q)out} }"
# The line is typed once the line editor shows the prompt that the last
# command set: then every command before it has run. The prompt is spelt
# apart in the command, so that the command's echo is not taken for it.
zpty -w comp "PS1='<ready''>'"
zpty -r comp junk '*<ready>*' || { print -u2 "the pseudo-terminal's zsh did not start"; exit 2 }
zpty -w -n comp "$line"$'\t'
for (( i = 0; i < 600; ++i )); do
  [[ -f $out ]] && grep -qx END $out && break
  zpty -r -t comp junk 2>/dev/null
  sleep 0.05
done
grep -qx END $out 2>/dev/null || { print -u2 "completing '$line' gave no answer"; exit 2 }
grep -vx END $out | sort -u
