/*
 * Plays one session to its end: RunSession builds the entry and the sequence on the given console,
 * runs the sequence, and turns a normal return, a fault or a break into the matching call on the
 * run control.
 */
#include "app/session.h"

#include "app/main_sequence.h"
#include "app/statement_groups.h"
#include "console/entry.h"
#include "runtime/fault.h"

namespace vardeln::app {

control::RunControl MakeRunControl(console::Console& console, console::StandardStreams streams,
                                   control::RunHost& host) {
  return control::RunControl(console, streams, host, kStatementGroups);
}

void RunSession(console::Console& console, console::Keyboard& keyboard,
                console::StandardStreams streams, control::RunControl& run) {
  console::Entry entry(console, keyboard, streams);
  MainSequence sequence(console, entry, run);
  try {
    sequence.Run();
    // Stands inside the try, so a fault or break raised during the normal end is handled like one
    // from the sequence.
    run.EndRun();
  } catch (const runtime::Fault& fault) {
    run.RunTimeError(fault.number());
  } catch (const runtime::Break&) {
    run.BreakRun(keyboard);
  }
  run.FinishRun(keyboard);
}

}  // namespace vardeln::app
