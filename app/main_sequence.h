// The main sequence: start-up, the two opening screens, the frequency row, the menu and its
// dispatch, the two design cases with the pause that closes each, and the closing block.
// Control flow is straight, with two re-entry points: the frequency row (after choice 3)
// and the menu rows (after each design case). Faults and the break leave it by exception.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/frame_rows.h"
#include "app/program_variables.h"
#include "console/console.h"
#include "console/entry.h"
#include "control/run_control.h"

namespace vardeln::app {

class MainSequence {
 public:
  MainSequence(console::Console& console, console::Entry& entry, control::RunControl& run);

  // Runs from start-up to the closing block's final entry; returns for EndRun.
  void Run();

  const ProgramVariables& variables() const { return v_; }

 private:
  void Group(std::uint16_t line) { run_.StatementGroup(line); }

  void StartUp();
  void FirstOpeningScreen();
  void SecondOpeningScreen();
  void FrequencyRow();
  void MenuRows();
  void ChoiceRow();
  void PerforatedPanelCase();
  void SlotAbsorberCase();
  void SlotTable();
  void ReturnToMenu(std::uint16_t line);
  void ClosingBlock();

  // The first rows of a design case: its heading, and the row with the frequency and the
  // case's first entry.
  void CaseHeading(std::string_view heading, std::string_view first_label,
                   runtime::Single& first_entry);
  // An entry of a number typed right after its label, the row going on after it.
  void NumberEntry(runtime::Single& variable);
  void Pause(const char* prompt);

  console::Console& console_;
  console::Entry& entry_;
  control::RunControl& run_;
  ProgramVariables v_;
  FrameRows rows_;
};

}  // namespace vardeln::app
