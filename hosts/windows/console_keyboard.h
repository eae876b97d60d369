// The keys typed at the Windows console, in the order typed, and the combinations among them.
// Pure: the records come through ConsoleRecords, which the host fills from ReadConsoleInputW
// and a test from a list.
//
// The pause starts at its combination and ends at the next key typed after it, which is
// consumed, or at the break, which is spent on it; Insert is consumed without ending it. Keys
// typed before the pause stay typed ahead. Printer echo's combination during the pause waits
// for the next check.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "console/key.h"
#include "console/keyboard.h"
#include "control/run_control.h"
#include "frontend/keyboard_host.h"
#include "hosts/windows/key_events.h"

namespace vardeln::windows {

// One input record as the keyboard needs it: a key event, or a change of the window's size
// (focus, menu and mouse records are not passed on).
struct ConsoleRecord {
  enum class Kind : std::uint8_t { kKey, kResize };
  Kind kind = Kind::kKey;
  KeyEvent key{};
};

// Where the records come from.
class ConsoleRecords {
 public:
  virtual ~ConsoleRecords() = default;
  // Waits until a record can be read or the run is woken (the control handler); true for a
  // record.
  virtual bool Wait() = 0;
  // Appends the records that can be read now, without waiting.
  virtual void Read(std::vector<ConsoleRecord>& out) = 0;
};

// The keys and combinations of the records, with the pause's rule.
class ConsoleInputQueue {
 public:
  void Take(const ConsoleRecord& record);
  // The break from the control handler (Ctrl+Break where the console sends no key record).
  void TakeBreak() { Take(ConsoleInput{InputKind::kBreak, {}}); }
  // A key that came another way than a key record (Ctrl+C as a control event).
  void TakeKey(console::Key key) { Take(ConsoleInput{InputKind::kKey, key}); }

  bool KeyWaiting() const { return !keys_.empty(); }
  std::optional<console::Key> NextKey();
  void DropKeys() { keys_.clear(); }

  // The combinations since the last call, each at most once.
  control::RunEvents TakeRunEvents();
  bool paused() const { return paused_; }
  // Whether the window's size changed since the last call.
  bool TakeResize();

 private:
  void Take(ConsoleInput input);

  KeyEventTranslator translator_;
  std::vector<ConsoleInput> translated_;
  std::deque<console::Key> keys_;
  control::RunEvents events_;
  bool paused_ = false;
  bool resized_ = false;
};

// The line editor's keyboard over the records. Before it waits it presents through the host,
// after every wake-up it has the host check the break.
class ConsoleKeyboard : public console::Keyboard {
 public:
  ConsoleKeyboard(ConsoleRecords& records, frontend::KeyboardHost& host);

  bool KeyWaiting() override;
  console::Key ReadKey() override;
  void DropTypeAhead() override;

  // Takes in the records there are now.
  void Pull();
  // Waits for a record or a wake-up, then takes in what came.
  void WaitAndPull();
  ConsoleInputQueue& queue() { return queue_; }

 private:
  ConsoleRecords& records_;
  frontend::KeyboardHost& host_;
  ConsoleInputQueue queue_;
  std::vector<ConsoleRecord> incoming_;
};

}  // namespace vardeln::windows
