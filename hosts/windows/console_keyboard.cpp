#include "hosts/windows/console_keyboard.h"

#include <utility>

namespace vardeln::windows {

void ConsoleInputQueue::Take(const ConsoleRecord& record) {
  if (record.kind == ConsoleRecord::Kind::kResize) {
    resized_ = true;
    return;
  }
  translated_.clear();
  translator_.Translate(record.key, translated_);
  for (const ConsoleInput& input : translated_)
    Take(input);
}

void ConsoleInputQueue::Take(ConsoleInput input) {
  switch (input.kind) {
    case InputKind::kKey:
      if (!paused_) {
        keys_.push_back(input.key);
      } else if (input.key.code != console::KeyCode::kInsert) {
        paused_ = false;
      }
      return;
    case InputKind::kBreak:
      if (paused_) {
        paused_ = false;  // spent on the pause
      } else {
        events_.break_key = true;
      }
      return;
    case InputKind::kPause:
      if (!paused_) {
        paused_ = true;
        events_.pause_key = true;
      }
      return;
    case InputKind::kPrinter:
      events_.printer_key = true;
      return;
  }
}

std::optional<console::Key> ConsoleInputQueue::NextKey() {
  if (keys_.empty()) return std::nullopt;
  const console::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

control::RunEvents ConsoleInputQueue::TakeRunEvents() {
  return std::exchange(events_, control::RunEvents{});
}

bool ConsoleInputQueue::TakeResize() {
  return std::exchange(resized_, false);
}

ConsoleKeyboard::ConsoleKeyboard(ConsoleRecords& records, frontend::KeyboardHost& host)
    : records_(records), host_(host) {}

void ConsoleKeyboard::Pull() {
  incoming_.clear();
  records_.Read(incoming_);
  for (const ConsoleRecord& record : incoming_)
    queue_.Take(record);
}

void ConsoleKeyboard::WaitAndPull() {
  records_.Wait();
  Pull();
}

bool ConsoleKeyboard::KeyWaiting() {
  Pull();
  return queue_.KeyWaiting();
}

console::Key ConsoleKeyboard::ReadKey() {
  for (;;) {
    Pull();
    if (const auto key = queue_.NextKey()) return *key;
    // A break, pause or printer key among the records just taken acts now: its records are
    // read, so the wait below would not end for it.
    host_.CheckBreak();
    host_.Present();
    WaitAndPull();
    host_.CheckBreak();
  }
}

void ConsoleKeyboard::DropTypeAhead() {
  Pull();
  queue_.DropKeys();
}

}  // namespace vardeln::windows
