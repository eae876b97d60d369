// The program's variables: numbers are singles, texts code page 437 byte strings. All start
// as 0 or the empty text, live for the whole run and are never reset.
#pragma once

#include <string>

#include "runtime/extended.h"

namespace vardeln::app {

struct ProgramVariables {
  // The sequence and its menu.
  runtime::Single frequency = 0;
  runtime::Single choice = 0;
  std::string pauseReply;
  std::string finalReply;
  // The frame characters made at start-up, and DrawRule's counter.
  std::string ruleText;
  std::string topLeftText;
  std::string topRightText;
  std::string sideText;
  runtime::Single ruleCount = 0;
  // The perforated panel case.
  runtime::Single panelThickness = 0;
  runtime::Single holeDiameter = 0;
  runtime::Single horizontalSpacing = 0;
  runtime::Single verticalSpacing = 0;
  runtime::Single includedAngle = 0;
  runtime::Single openArea = 0;
  // Shared by both cases: the required depth of the panel case, the loop variable of the
  // slot table.
  runtime::Single cavityDepth = 0;
  // The slot absorber case.
  runtime::Single slatThickness = 0;
  runtime::Single slatWidth = 0;
  runtime::Single availableDepth = 0;
  runtime::Single depthLimit = 0;
  runtime::Single depthStep = 0;
  runtime::Single resonanceProduct = 0;
  runtime::Single slotWidth = 0;
};

}  // namespace vardeln::app
