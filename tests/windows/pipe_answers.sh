#!/usr/bin/env bash
# A scripted run through pipes answers as it goes: what the program wrote before it waits for
# input that has not come yet reaches the reader then, not at the end of the run. The test
# holds the program's input open, empty, until the first screen's prompt has come through its
# output, and only then ends the input; a program that kept its output until the input ended
# never shows the prompt, and the wait fails.
#
#   tests/windows/pipe_answers.sh RUN_WINDOWS VARDELN_EXE
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: pipe_answers.sh RUN_WINDOWS VARDELN_EXE" >&2; exit 2; }
export LC_ALL=C
prompt='To Continue Press <ENTER>.'
coproc RUN { "$1" "$2"; }
# Copies of the pipes' ends, which stay open when bash forgets the coprocess at its end.
program=$RUN_PID
exec {to}>&"${RUN[1]}" {from}<&"${RUN[0]}"
eval "exec ${RUN[1]}>&- ${RUN[0]}<&-"
output=""
deadline=$((SECONDS + 60))
while [[ $output != *"$prompt"* ]]; do
  left=$((deadline - SECONDS))
  if [ "$left" -le 0 ] || ! IFS= read -r -d '' -N 1 -t "$left" -u "$from" byte; then
    echo "pipe_answers: no \"$prompt\" within 60 s while the input stayed open and empty;" \
      "the output so far (${#output} bytes):" >&2
    printf '%s\n' "$output" >&2
    kill "$program" 2>/dev/null
    exit 1
  fi
  output+=$byte
done
# The input ends: the program reports the end of its input and ends.
exec {to}>&-
rest=$(cat <&"$from")
wait "$program"
status=$?
if [ "$status" -ne 0 ] || [[ $rest != *"Input past end of file"* ]]; then
  echo "pipe_answers: after the input ended, exit status $status and the output:" >&2
  printf '%s\n' "$rest" >&2
  exit 1
fi
echo "pipe_answers: the prompt came while the input was open; the run ended with status 0"
