/*
 * Draws the frame that screens are made of: rules from corner to corner, and rows of text between
 * two side bars. Complete rows are put together from small steps, which callers also use one by
 * one when a row holds an entry. The side bars, the rule glyph and the top corners come from the
 * shared variables, so these must be filled in before the first row is drawn.
 */
#include "app/frame_rows.h"

namespace vardeln::app {

using console::PrintSeparator;
using runtime::Single;

namespace {
constexpr int kRightFrameColumn = 79;
constexpr int kRuleGlyphs = 77;
constexpr Single kRuleLength = static_cast<Single>(kRuleGlyphs);
constexpr Single kOne = 1.0f;
}  // namespace

FrameRows::FrameRows(console::Console& console, control::RunControl& run,
                     ProgramVariables& variables)
    : console_(console), run_(run), v_(variables) {}

void FrameRows::DrawRule() {
  run_.CheckBreak();
  // The counter goes from 1 past 77 in steps of 1, all exact: 77 items, and it stops at 78.
  console_.PrintRepeated(v_.ruleText, kRuleGlyphs);
  v_.ruleCount = runtime::StoredSum(kRuleLength, kOne);
  run_.CheckBreak();
}

// With one character at each end the row fills exactly: the left one in column 1, 77 glyphs in
// columns 2 to 78, and the tab to 79 then has nothing to skip.
void FrameRows::RuleRow(std::string_view left, std::string_view right) {
  console_.PrintText(left, PrintSeparator::Semicolon);
  DrawRule();
  console_.TabTo(kRightFrameColumn);
  console_.PrintText(right, PrintSeparator::LineEnd);
}

void FrameRows::TopRule() {
  RuleRow(v_.topLeftText, v_.topRightText);
}

void FrameRows::BottomRule() {
  RuleRow(console::CharacterText(200), console::CharacterText(188));
}

void FrameRows::SeparatorRule() {
  RuleRow(console::CharacterText(204), console::CharacterText(185));
}

void FrameRows::BlankRow() {
  OpenRow();
  CloseRow();
}

void FrameRows::FramedRow(int column, std::string_view text) {
  OpenRow();
  TabTo(column);
  Item(text);
  CloseRow();
}

void FrameRows::OpenRow() {
  console_.PrintText(v_.sideText, PrintSeparator::Semicolon);
}

void FrameRows::Item(std::string_view text) {
  console_.PrintText(text, PrintSeparator::Semicolon);
}

void FrameRows::TabTo(int column) {
  console_.TabTo(column);
}

// If the row's content has already passed column 79, the tab goes on to the next row and the side
// bar lands there.
void FrameRows::CloseRow() {
  console_.TabTo(kRightFrameColumn);
  console_.PrintText(v_.sideText, PrintSeparator::LineEnd);
}

}  // namespace vardeln::app
