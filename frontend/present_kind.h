// What a present is for. It matters only where the terminal or window is too small for the
// screen and shows the size notice instead (terminal_size.h): every front end that draws the
// notice takes it, whatever it draws with.
#pragma once

namespace vardeln::frontend {

enum class PresentKind {
  kRun,     // the notice alone
  kPrompt,  // the notice and the print position's row, the prompt of a key being awaited
  kFinal,   // the screen's top-left part: the last present of the run
};

}  // namespace vardeln::frontend
