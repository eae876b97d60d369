// The perforated panel case: five panel dimensions typed on three framed rows, then the
// open-area ratio and the required cavity depth, shown on the result row.
#include "app/main_sequence.h"
#include "console/number_format.h"
#include "design/perforated_panel.h"

namespace vardeln::app {

using console::PrintSeparator;

void MainSequence::PerforatedPanelCase() {
  Group(8500);
  CaseHeading("\x0F PERFORATED PANELS \x0F", "Panel Thickness = ", v_.panelThickness);
  Group(9200);
  rows_.OpenRow();
  rows_.TabTo(5);
  rows_.Item("Hole Diameter = ");
  NumberEntry(v_.holeDiameter);
  rows_.TabTo(45);
  rows_.Item("Hole Spacing (Horiz. ) ");
  NumberEntry(v_.horizontalSpacing);
  rows_.CloseRow();
  rows_.BlankRow();
  rows_.OpenRow();
  rows_.TabTo(5);
  rows_.Item("Hole Spacing (Vert. ) ");
  NumberEntry(v_.verticalSpacing);
  rows_.TabTo(45);
  rows_.Item("Included Angle = ");
  NumberEntry(v_.includedAngle);
  Group(10200);
  rows_.CloseRow();
  rows_.BlankRow();
  v_.openArea =
      design::OpenArea(v_.holeDiameter, v_.horizontalSpacing, v_.verticalSpacing, v_.includedAngle);
  v_.cavityDepth = design::CavityDepth(v_.frequency, v_.panelThickness, v_.openArea);
  rows_.OpenRow();
  rows_.TabTo(18);
  rows_.Item("Required Cavity Depth = ");
  console::PrintNumber(console_, v_.cavityDepth, PrintSeparator::Semicolon);
  rows_.CloseRow();
  rows_.BlankRow();
  rows_.BottomRule();
}

}  // namespace vardeln::app
