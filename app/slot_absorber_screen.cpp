// The slot absorber case: three slat dimensions typed on two framed rows, then the table of
// slot widths for ten cavity depths up to the available one.
#include "app/main_sequence.h"
#include "console/number_format.h"
#include "design/slot_absorber.h"

namespace vardeln::app {

using console::PrintSeparator;

void MainSequence::SlotAbsorberCase() {
  Group(11800);
  CaseHeading("\x0F FOR SLOT ABSORBERS \x0F", "Slat Thickness = ", v_.slatThickness);
  Group(12500);
  rows_.OpenRow();
  rows_.TabTo(5);
  rows_.Item("Slat Width = ");
  NumberEntry(v_.slatWidth);
  rows_.TabTo(45);
  rows_.Item("Available Cavity Depth =  ");
  NumberEntry(v_.availableDepth);
  rows_.CloseRow();
  rows_.BlankRow();
  rows_.OpenRow();
  rows_.TabTo(28);
  console_.PrintText("For Cavity", PrintSeparator::Comma);
  rows_.Item("Width Of");
  rows_.CloseRow();
  rows_.OpenRow();
  rows_.TabTo(28);
  console_.PrintText("Depth of ", PrintSeparator::Comma);
  rows_.Item("Slot Is;");
  rows_.CloseRow();
  Group(13300);
  rows_.BlankRow();
  SlotTable();
  rows_.BlankRow();
  rows_.BottomRule();
}

void MainSequence::SlotTable() {
  v_.depthLimit = v_.availableDepth;
  v_.depthStep = design::DepthStep(v_.availableDepth);
  v_.cavityDepth = design::DepthStep(v_.availableDepth);
  while (!design::DepthPastLimit(v_.cavityDepth, v_.depthLimit, v_.depthStep)) {
    v_.resonanceProduct = design::ResonanceProduct(v_.frequency, v_.slatThickness, v_.cavityDepth);
    v_.slotWidth = design::SlotWidth(v_.slatWidth, v_.resonanceProduct);
    rows_.OpenRow();
    rows_.TabTo(28);
    console::PrintNumber(console_, v_.cavityDepth, PrintSeparator::Comma);
    console::PrintNumber(console_, design::DisplayedSlotWidth(v_.slotWidth),
                         PrintSeparator::Semicolon);
    rows_.CloseRow();
    const runtime::Single next = design::NextDepth(v_.cavityDepth, v_.depthStep);
    // A zero step (an available depth whose tenth is 0) would repeat the same row without
    // end: the table stops after that one row.
    if (next == v_.cavityDepth) break;
    v_.cavityDepth = next;
  }
}

}  // namespace vardeln::app
