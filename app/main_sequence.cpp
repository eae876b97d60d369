/*
 * Drives the dialogue from the opening screens to the closing block. Run shows the screens in
 * order and then loops: the outer loop asks for a frequency, the inner one shows the menu and acts
 * on the choice. Typed values stay in the shared variables, so one frequency serves every design
 * case until choice 3 asks for another.
 */
#include "app/main_sequence.h"

#include "console/number_format.h"

namespace vardeln::app {

using console::PrintSeparator;
using runtime::Single;

namespace {
constexpr Single kSlotChoice = 2.0f;
constexpr Single kNewFrequencyChoice = 3.0f;
constexpr Single kEndChoice = 4.0f;
}  // namespace

MainSequence::MainSequence(console::Console& console, console::Entry& entry,
                           control::RunControl& run)
    : console_(console), entry_(entry), run_(run), rows_(console, run, v_) {}

void MainSequence::Run() {
  StartUp();
  FirstOpeningScreen();
  SecondOpeningScreen();
  for (;;) {
    FrequencyRow();
    for (;;) {
      MenuRows();
      ChoiceRow();
      // The dispatch compares singles exactly: 2.0000001 is held as 2, 2.0000002 is not.
      if (v_.choice == kSlotChoice) {
        SlotAbsorberCase();
        ReturnToMenu(14300);
        continue;
      }
      Group(8300);
      if (v_.choice == kNewFrequencyChoice) {
        console_.ClearScreen();
        rows_.TopRule();
        // Leaves only the inner loop, so the outer one asks for the frequency again, under the
        // same fresh top rule that SecondOpeningScreen leaves the first time.
        break;
      }
      Group(8400);
      if (v_.choice == kEndChoice) {
        ClosingBlock();
        return;
      }
      // There is no test for 1: whatever is not 2, 3 or 4 arrives here, so 0 or 2.5 opens the
      // panel case too.
      PerforatedPanelCase();
      ReturnToMenu(11100);
    }
  }
}

void MainSequence::StartUp() {
  Group(400);
  // The frame texts start out empty and must be set before TopRule prints them.
  v_.ruleText = console::CharacterText(205);
  v_.topLeftText = console::CharacterText(201);
  v_.topRightText = console::CharacterText(187);
  v_.sideText = console::CharacterText(186);
  console_.ClearScreen();
  console_.SetColor(2, 0);
  rows_.TopRule();
}

void MainSequence::FrequencyRow() {
  Group(6800);
  rows_.OpenRow();
  rows_.TabTo(28);
  rows_.Item("Resonant Frequency");
  NumberEntry(v_.frequency);
  rows_.CloseRow();
  rows_.BlankRow();
}

void MainSequence::MenuRows() {
  Group(7200);
  // The space after the hex escape ends it; a digit directly behind would be read as part of the
  // byte value.
  rows_.FramedRow(20, "Please Choose \x10 1. Perforated Panels,");
  rows_.FramedRow(36, "2. Slot Absorbers,");
  rows_.FramedRow(36, "3. Change Frequency.");
  rows_.FramedRow(36, "4. End Program.");
}

void MainSequence::ChoiceRow() {
  Group(7300);
  rows_.BlankRow();
  rows_.OpenRow();
  rows_.TabTo(30);
  rows_.Item("Your Choice Is ");
  // The group changes in mid-row, so a fault in the entry is reported under 7700 and one in the
  // label under 7300.
  Group(7700);
  NumberEntry(v_.choice);
  rows_.CloseRow();
  rows_.BlankRow();
  rows_.SeparatorRule();
}

// The line is the group for the pause after the case just shown: 14300 for slots, 11100 for
// panels.
void MainSequence::ReturnToMenu(std::uint16_t line) {
  Group(line);
  Pause("To Continue, press <ENTER>.");
  console_.ClearScreen();
  rows_.TopRule();
  rows_.BlankRow();
}

void MainSequence::CaseHeading(std::string_view heading, std::string_view first_label,
                               Single& first_entry) {
  rows_.BlankRow();
  rows_.FramedRow(28, heading);
  rows_.BlankRow();
  rows_.OpenRow();
  rows_.TabTo(5);
  rows_.Item("Resonant Frequency = ");
  console::PrintNumber(console_, v_.frequency, PrintSeparator::Semicolon);
  rows_.Item("HZ");
  rows_.TabTo(45);
  rows_.Item(first_label);
  NumberEntry(first_entry);
  rows_.CloseRow();
  rows_.BlankRow();
}

// The empty prompt still shows "? " after the label, and StayOnRow leaves the row open so that the
// caller can add more items or the closing side bar.
void MainSequence::NumberEntry(Single& variable) {
  entry_.InputNumber("", console::StayOnRow, variable);
}

void MainSequence::Pause(const char* prompt) {
  entry_.InputText(prompt, console::NoFlags, v_.pauseReply);
}

}  // namespace vardeln::app
