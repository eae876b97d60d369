// The rows every screen is built from: rule rows (corners and 77 x byte 205), framed rows
// (side bars at columns 1 and 79, items from a tab column) and blank rows. Column 80 is never
// written by a frame row, and every row ends with a line end.
#pragma once

#include <string_view>

#include "app/program_variables.h"
#include "console/console.h"
#include "control/run_control.h"

namespace vardeln::app {

class FrameRows {
 public:
  FrameRows(console::Console& console, control::RunControl& run, ProgramVariables& variables);

  // 77 x ruleText, counted by the single ruleCount; a break check at its start and end.
  void DrawRule();
  // The left character at column 1, DrawRule, the right character at column 79.
  void RuleRow(std::string_view left, std::string_view right);
  void TopRule();        // 201, 187
  void BottomRule();     // 200, 188
  void SeparatorRule();  // 204, 185
  // The side bar at column 1, a tab to column 79, the side bar with a line end.
  void BlankRow();
  // A framed row holding one text from `column`.
  void FramedRow(int column, std::string_view text);

  // The pieces of framed rows that hold more than one text or an entry.
  void OpenRow();                    // the side bar at column 1
  void Item(std::string_view text);  // a text with the Semicolon separator
  void TabTo(int column);
  void CloseRow();  // a tab to column 79, the side bar, a line end

 private:
  console::Console& console_;
  control::RunControl& run_;
  ProgramVariables& v_;
};

}  // namespace vardeln::app
