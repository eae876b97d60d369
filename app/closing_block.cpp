// The closing block after menu choice 4: the disclaimer, the thanks, a last entry.
#include "app/main_sequence.h"

namespace vardeln::app {

void MainSequence::ClosingBlock() {
  Group(15000);
  rows_.BlankRow();
  rows_.FramedRow(34, "Disclaimer !");
  rows_.BlankRow();
  rows_.FramedRow(14, "The author takes no responsibility for the formulas");
  rows_.FramedRow(27, "or use of this program.");
  Group(15500);
  rows_.BlankRow();
  rows_.SeparatorRule();
  rows_.BlankRow();
  rows_.FramedRow(24, "Thank you for using this program");
  rows_.BlankRow();
  rows_.BottomRule();
  entry_.InputText("", console::StayOnRow, v_.finalReply);
}

}  // namespace vardeln::app
