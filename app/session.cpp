#include "app/session.h"

#include "app/main_sequence.h"
#include "app/statement_groups.h"
#include "console/entry.h"
#include "runtime/fault.h"
#include "runtime/x87.h"

namespace vardeln::app {

void RunSession(console::Console& console, console::Keyboard& keyboard,
                console::StandardStreams streams, runtime::RunHost& host) {
  // The arithmetic settings of the whole run: 64-bit significand, rounding to nearest.
  const runtime::x87::ControlWordScope settings(runtime::x87::kProgramControlWord);
  runtime::RunControl run(console, keyboard, streams, host, kStatementGroups);
  console::Entry entry(console, keyboard, streams);
  MainSequence sequence(console, entry, run);
  try {
    sequence.Run();
    run.EndRun();
  } catch (const runtime::Fault& fault) {
    run.RunTimeError(fault.number());
  } catch (const runtime::Break&) {
    run.BreakRun();
  }
  run.FinishRun();
}

}  // namespace vardeln::app
