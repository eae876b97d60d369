// The two design cases on typical dimensions: one perforated panel (open area and cavity
// depth), one slot table of ten rows, and a whole run of perforated panel designs through the
// console model in memory.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "console/console.h"
#include "console/key.h"
#include "console/keyboard.h"
#include "control/run_control.h"
#include "design/perforated_panel.h"
#include "design/slot_absorber.h"
#include "runtime/extended.h"

namespace vardeln {
namespace {

using runtime::Single;

struct Panel {
  Single frequency, thickness, diameter, horizontal, vertical, angle;
};

constexpr std::array<Panel, 4> kPanels = {{
    {500, 0.25F, 0.1875F, 1, 1, 90},
    {125, 0.125F, 0.125F, 0.5F, 0.5F, 60},
    {1000, 0.5F, 0.25F, 2, 1.5F, 45},
    {250, 0.1875F, 0.0625F, 0.75F, 0.75F, 120},
}};

void BM_PerforatedPanelDesign(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Panel& p = kPanels[i];
    const Single open_area = design::OpenArea(p.diameter, p.horizontal, p.vertical, p.angle);
    benchmark::DoNotOptimize(design::CavityDepth(p.frequency, p.thickness, open_area));
    i = (i + 1) % kPanels.size();
  }
}
BENCHMARK(BM_PerforatedPanelDesign);

struct Slats {
  Single frequency, thickness, width, available_depth;
};

constexpr std::array<Slats, 3> kSlats = {{
    {125, 0.75F, 3, 10},
    {250, 0.5F, 2.5F, 6},
    {100, 1, 4, 12},
}};

// The table as the slot case computes it: rows until the depth passes the available one
// (ten for each of the dimensions above).
int SlotTable(const Slats& s) {
  const Single step = design::DepthStep(s.available_depth);
  Single depth = step;
  int rows = 0;
  while (!design::DepthPastLimit(depth, s.available_depth, step)) {
    const Single product = design::ResonanceProduct(s.frequency, s.thickness, depth);
    benchmark::DoNotOptimize(design::DisplayedSlotWidth(design::SlotWidth(s.width, product)));
    ++rows;
    const Single next = design::NextDepth(depth, step);
    if (next == depth) break;
    depth = next;
  }
  return rows;
}

void BM_SlotTable(benchmark::State& state) {
  std::size_t i = 0;
  int rows = 0;
  for (auto _ : state) {
    rows += SlotTable(kSlats[i]);
    i = (i + 1) % kSlats.size();
  }
  state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlotTable);

// The keys of a scripted run of `designs` perforated panel designs: each line typed, then
// Enter.
std::vector<console::Key> DesignKeys(int designs) {
  std::vector<std::string_view> lines = {"", "", "500"};
  for (int i = 0; i < designs; ++i)
    lines.insert(lines.end(), {"1", ".25", ".1875", "1", "1", "90", ""});
  lines.insert(lines.end(), {"4", ""});
  std::vector<console::Key> keys;
  for (const std::string_view line : lines) {
    for (const char c : line)
      keys.push_back(console::Key::Character(static_cast<std::uint8_t>(c)));
    keys.push_back(console::Key::Character(13));
  }
  return keys;
}

// Plays keys one at a time, then the end of the input.
class ScriptKeyboard : public console::Keyboard {
 public:
  explicit ScriptKeyboard(std::span<const console::Key> keys) : keys_(keys) {}

  bool KeyWaiting() override { return false; }
  void DropTypeAhead() override {}
  console::Key ReadKey() override {
    if (next_ == keys_.size()) return console::Key::Extended(console::KeyCode::kEndOfInput);
    return keys_[next_++];
  }

 private:
  std::span<const console::Key> keys_;
  std::size_t next_ = 0;
};

class QuietHost : public control::RunHost {
 public:
  control::RunEvents TakeEvents() override { return {}; }
  void WaitWhilePaused() override {}
  void SetPrinterEcho(bool) override {}
  void DropPrinter() override {}
  bool ShortPause() override { return true; }
};

void BM_InMemoryDesigns(benchmark::State& state) {
  const int designs = static_cast<int>(state.range(0));
  const std::vector<console::Key> keys = DesignKeys(designs);
  const console::StandardStreams streams{};
  for (auto _ : state) {
    console::Console console;
    ScriptKeyboard keyboard(keys);
    QuietHost host;
    control::RunControl run = app::MakeRunControl(console, streams, host);
    app::RunSession(console, keyboard, streams, run);
    benchmark::DoNotOptimize(console.screen());
  }
  state.counters["designs"] = benchmark::Counter(static_cast<double>(designs),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InMemoryDesigns)->Arg(100);

}  // namespace
}  // namespace vardeln
