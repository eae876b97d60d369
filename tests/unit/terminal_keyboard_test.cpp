#include "terminal/terminal_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_testing.h"
#include "runtime/fault.h"

namespace vardeln::terminal {
namespace {

using testing_keys::Ch;
using testing_keys::Ext;
using testing_keys::kEnd;
using testing_keys::ScriptedChannel;
using Ready = InputChannel::Ready;
using Log = std::vector<std::string>;

// A keyboard over a scripted channel whose hooks write into the channel's log.
struct Rig {
  explicit Rig(std::vector<ScriptedChannel::Event> script)
      : channel(std::move(script)),
        keyboard(
            channel, KeyDecoder(KeyDecoder::BuiltinSequences()),
            [this] { channel.log.push_back("present"); },
            [this] {
              channel.log.push_back("break");
              if (break_pending) throw runtime::Break();
            }) {}

  ScriptedChannel channel;
  TerminalKeyboard keyboard;
  bool break_pending = false;
};

TEST(TerminalKeyboard, PresentsBeforeEveryWaitAndChecksBreakOnEveryWakeUp) {
  Rig rig({{Ready::kInput, "a"}, {Ready::kWake, ""}, {Ready::kInput, "\x1b[A"}});
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('a'));
  EXPECT_EQ(rig.channel.log, (Log{"present", "wait", "break", "read"}));
  rig.channel.log.clear();
  EXPECT_EQ(rig.keyboard.ReadKey(), Ext(KeyCode::kUp));
  EXPECT_EQ(rig.channel.log, (Log{"present", "wait", "break", "present", "wait", "break", "read"}));
  EXPECT_EQ(rig.channel.timeouts, (std::vector<int>{-1, -1, -1})) << "nothing held: no limit";
}

TEST(TerminalKeyboard, ABreakFoundWhileWaitingEndsTheRead) {
  Rig rig({{Ready::kWake, ""}, {Ready::kInput, "a"}});
  rig.break_pending = true;
  EXPECT_THROW(rig.keyboard.ReadKey(), runtime::Break);
  rig.break_pending = false;
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('a'));
}

TEST(TerminalKeyboard, AHeldEscWaitsBrieflyAndThenIsTheEscKey) {
  struct Case {
    const char* name;
    std::vector<ScriptedChannel::Event> script;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"nothing follows", {{Ready::kInput, "\x1b"}, {Ready::kTimeout, ""}}, {Ch(27)}},
      {"the rest follows in the next read",
       {{Ready::kInput, "\x1b"}, {Ready::kInput, "[1;5C"}},
       {Ext(KeyCode::kCtrlRight)}},
      {"a wake-up does not end the wait",
       {{Ready::kInput, "\x1b["}, {Ready::kWake, ""}, {Ready::kInput, "D"}},
       {Ext(KeyCode::kLeft)}},
      {"two keys in one read, then a held Esc",
       {{Ready::kInput, "xy\x1b"}, {Ready::kTimeout, ""}},
       {Ch('x'), Ch('y'), Ch(27)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.script);
    for (const Key key : c.keys)
      EXPECT_EQ(rig.keyboard.ReadKey(), key);
    ASSERT_GE(rig.channel.timeouts.size(), 2u);
    EXPECT_EQ(rig.channel.timeouts.front(), -1);
    for (std::size_t i = 1; i < rig.channel.timeouts.size(); ++i) {
      EXPECT_GT(rig.channel.timeouts[i], 0);
      EXPECT_LE(rig.channel.timeouts[i], TerminalKeyboard::kEscapeWaitMs);
    }
  }
}

TEST(TerminalKeyboard, AHangupGivesTheHeldKeysThenEndOfInput) {
  Rig rig({{Ready::kInput, "q\x1b"}});  // then the script ends: the terminal hung up
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('q'));
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch(27));
  EXPECT_EQ(rig.keyboard.ReadKey(), kEnd);
  EXPECT_EQ(rig.keyboard.ReadKey(), kEnd);
  EXPECT_FALSE(rig.keyboard.KeyWaiting());
}

TEST(TerminalKeyboard, KeyWaitingLooksWithoutWaiting) {
  Rig rig({{Ready::kTimeout, ""}});
  EXPECT_FALSE(rig.keyboard.KeyWaiting());
  rig.channel.Arrive("bc");
  EXPECT_TRUE(rig.keyboard.KeyWaiting());
  EXPECT_EQ(rig.channel.timeouts, (std::vector<int>{0, 0}));
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('b'));
  rig.channel.log.clear();
  EXPECT_TRUE(rig.keyboard.KeyWaiting()) << "the second key of the read is decoded already";
  EXPECT_EQ(rig.channel.log, Log{});
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('c'));
}

TEST(TerminalKeyboard, DropTypeAheadDropsDecodedKeysHeldBytesAndPendingInput) {
  Rig rig({{Ready::kInput, "abc\x1b["}, {Ready::kInput, "z"}});
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('a'));
  EXPECT_TRUE(rig.keyboard.KeyWaiting());
  rig.channel.Arrive("typed ahead");
  rig.keyboard.DropTypeAhead();
  EXPECT_EQ(rig.channel.log.back(), "discard");
  EXPECT_EQ(rig.keyboard.ReadKey(), Ch('z'));
}

}  // namespace
}  // namespace vardeln::terminal
